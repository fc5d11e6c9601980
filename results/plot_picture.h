// A figure as the platform's picture of plain shapes: what a picture control shows on the
// screen and what the PDF report paints.
#pragma once

#include "platform/picture.h"
#include "results/plot.h"

namespace results {

platform::Picture pictureOf(const Figure &figure);

}  // namespace results
