// Paints the shapes of a picture with Qt (on a widget, an image or a PDF page), in the
// picture's own units: the caller scales the painter to its target.
#pragma once
#include "platform/picture.h"

class QPainter;

namespace platform {

void paintPicture(QPainter &painter, const Picture &picture);

}  // namespace platform
