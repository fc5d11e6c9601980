/*
 * Prints the run's HTML page to PDF through a Qt text document. The page names its plots instead
 * of holding them, and the pictures are registered with the document under those names before the
 * page is set.
 */
#include "results/print/pdf_report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include "platform/picture_paint.h"
#include "results/html_report.h"
#include "results/plot_picture.h"

namespace results {

void paintFigure(QPainter &painter, const Figure &figure) {
    platform::paintPicture(painter, pictureOf(figure));
}

QImage figureImage(const Figure &figure, qreal scale) {
    // The image has `scale` times the figure's pixels and the painter is scaled to match, so a 420
    // by 150 figure fills 840 by 300 at scale 2.
    QImage image(QSize(figure.width, figure.height) * scale, QImage::Format_ARGB32);
    // A new QImage has undefined content, so it is filled before painting.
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
        // The writer lives in its own block so that it has finished with the file before commit()
        // is called.
        QPdfWriter pdf(&file);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        pdf.setResolution(150);
        pdf.setTitle(QString::fromStdString(run.info.kind + " report"));
        pdf.setCreator(QStringLiteral("Quelvane"));
        document.print(&pdf);
    }
    // commit() also reports write errors met during printing, and only its success puts the new
    // file in place of an old one.
    if (!file.commit()) {
        error = "cannot write " + path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace results
