// A one-page HTML report of a run: the run's header, its rules, the per-camera table with the
// verdicts in colour, and per camera its latency and failures over the run's clock, drawn as
// inline SVG. Opened in any browser; print/pdf_report.h prints it to PDF with Qt.
//
//   std::string error;
//   if (!results::writeHtmlReport("run.html", *store.loadRun(id), error)) ...
#pragma once

#include <cstddef>
#include <string>

#include "results/store.h"

namespace results {

inline constexpr int kPlotWidth = 420;
inline constexpr int kPlotHeight = 150;

// How the plots stand in the page: inline SVG for browsers, or <img> of the names below for
// a renderer that is handed the pictures itself (Qt's text document has no SVG).
enum class PlotForm { InlineSvg, ImageNames };

std::string htmlReport(const StoredRun &run, PlotForm form = PlotForm::InlineSvg);
// Through a temporary file renamed over `path`; false and `error` set when it cannot be written.
bool writeHtmlReport(const std::string &path, const StoredRun &run, std::string &error);
// "plot-2-latency", "plot-2-failures": the picture of camera `camera` (0-based) in ImageNames.
std::string plotImageName(std::size_t camera, bool failures);

}  // namespace results
