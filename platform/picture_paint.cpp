/*
 * Draws the shapes of a picture in list order, so a later shape covers an earlier one. The entry
 * function skips shapes without points, which lets the text and line helpers read the first point
 * unchecked, and saves and restores the painter around the loop, because the helpers leave their
 * font, pen and brush set.
 */
#include "platform/picture_paint.h"

#include <QPainter>

namespace platform {

namespace {

QColor colour(const std::string &name) {
    return QColor(QString::fromStdString(name));
}

QPointF pointOf(const std::pair<double, double> &p) {
    return {p.first, p.second};
}

void paintText(QPainter &painter, const PictureShape &shape) {
    QFont font = painter.font();
    // A text's width is its height in pixels; the fraction is dropped and 1 is the least, since Qt
    // rejects a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(shape.width)));
    painter.setFont(font);
    painter.setPen(colour(shape.color));
    const QString text = QString::fromStdString(shape.text);
    const qreal width = painter.fontMetrics().horizontalAdvance(text);
    QPointF at = pointOf(shape.points[0]);
    // drawText starts at the left end of the baseline, so a text 40 wide anchored Middle at x 100
    // starts at 80, and anchored End at 60.
    if (shape.anchor == PictureShape::Anchor::Middle) at.rx() -= width / 2;
    if (shape.anchor == PictureShape::Anchor::End) at.rx() -= width;
    painter.drawText(at, text);
}

void paintLine(QPainter &painter, const PictureShape &shape) {
    if (shape.points.size() == 1) {  // a dot, so a line of one point still shows
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour(shape.color));
        // The radius grows with the line's width but never falls below 1.5: width 1 gives 1.5,
        // width 2 gives 3.
        const qreal r = std::max(1.5, shape.width * 1.5);
        painter.drawEllipse(pointOf(shape.points[0]), r, r);
        painter.setBrush(Qt::NoBrush);
        return;
    }
    QPolygonF line;
    for (const auto &p : shape.points)
        line << pointOf(p);
    painter.setPen(QPen(colour(shape.color), shape.width));
    painter.drawPolyline(line);
}

}  // namespace

void paintPicture(QPainter &painter, const Picture &picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PictureShape &shape : picture.shapes) {
        if (shape.points.empty()) continue;
        switch (shape.kind) {
            case PictureShape::Kind::Text:
                paintText(painter, shape);
                break;
            case PictureShape::Kind::Bar:
                // The two corners may come in either order: normalized() turns a negative width or
                // height around. A bar with fewer than two points is left out.
                if (shape.points.size() >= 2)
                    painter.fillRect(QRectF(pointOf(shape.points[0]), pointOf(shape.points[1]))
                                         .normalized(),
                                     colour(shape.color));
                break;
            case PictureShape::Kind::Line:
                paintLine(painter, shape);
                break;
        }
    }
    painter.restore();
}

}  // namespace platform
