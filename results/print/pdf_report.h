// The HTML report of a run printed to PDF with Qt (a text document onto a PDF writer), the
// plots painted from the same figures the SVG is made of. Needs a QGuiApplication (fonts);
// runs headless on the offscreen platform.
#pragma once

#include <QImage>
#include <string>

#include "results/plot.h"
#include "results/store.h"

class QPainter;

namespace results {

void paintFigure(QPainter &painter, const Figure &figure);
// The figure as a picture, `scale` pixels a figure unit (2 for print).
QImage figureImage(const Figure &figure, qreal scale = 2);

// Through a file saved whole or not at all; false and `error` set when it cannot be written.
bool writePdfReport(const std::string &path, const StoredRun &run, std::string &error);

}  // namespace results
