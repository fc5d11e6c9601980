#include "results/print/pdf_report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include "results/html_report.h"

namespace results {

namespace {

QColor colour(const std::string &name) {
    return QColor(QString::fromStdString(name));
}

void paintText(QPainter &painter, const Shape &shape) {
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(shape.width));
    painter.setFont(font);
    painter.setPen(colour(shape.color));
    const QString text = QString::fromStdString(shape.text);
    const qreal width = painter.fontMetrics().horizontalAdvance(text);
    qreal x = shape.points[0].first;
    if (shape.anchor == Shape::Anchor::Middle) x -= width / 2;
    if (shape.anchor == Shape::Anchor::End) x -= width;
    painter.drawText(QPointF(x, shape.points[0].second), text);
}

}  // namespace

void paintFigure(QPainter &painter, const Figure &figure) {
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shape &shape : figure.shapes) {
        if (shape.kind == Shape::Kind::Text) {
            paintText(painter, shape);
            continue;
        }
        if (shape.kind == Shape::Kind::Bar) {
            const QRectF bar(QPointF(shape.points[0].first, shape.points[0].second),
                             QPointF(shape.points[1].first, shape.points[1].second));
            painter.fillRect(bar, colour(shape.color));
            continue;
        }
        QPolygonF line;
        for (const auto &[x, y] : shape.points)
            line << QPointF(x, y);
        painter.setPen(QPen(colour(shape.color), shape.width));
        painter.drawPolyline(line);
    }
}

QImage figureImage(const Figure &figure, qreal scale) {
    QImage image(QSize(figure.width, figure.height) * scale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintFigure(painter, figure);
    return image;
}

bool writePdfReport(const std::string &path, const StoredRun &run, std::string &error) {
    QTextDocument document;
    for (std::size_t i = 0; i < run.cameras.size(); ++i) {
        const Tally &tally = run.cameras[i];
        const std::pair<Figure, bool> plots[] = {
            {latencyFigure(tally, kPlotWidth, kPlotHeight), false},
            {failuresFigure(tally, kPlotWidth, kPlotHeight), true}};
        for (const auto &[figure, failures] : plots) {
            document.addResource(QTextDocument::ImageResource,
                                 QUrl(QString::fromStdString(plotImageName(i, failures))),
                                 figureImage(figure));
        }
    }
    document.setHtml(QString::fromStdString(htmlReport(run, PlotForm::ImageNames)));
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        pdf.setResolution(150);
        pdf.setTitle(QString::fromStdString(run.info.kind + " report"));
        pdf.setCreator(QStringLiteral("Quelvane"));
        document.print(&pdf);
    }
    if (!file.commit()) {
        error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace results
