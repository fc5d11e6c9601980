// The pictures of a run as figures of plain shapes (lines, bars, text), so the same figure
// becomes inline SVG in the HTML report and is painted by Qt for the PDF and the screen.
//
//   results::Figure figure = results::latencyFigure(tally, 360, 150);
//   std::string svg = results::svgText(figure);
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "results/tally.h"

namespace results {

struct Shape {
    enum class Kind { Polyline, Bar, Text };
    Kind kind = Kind::Polyline;
    std::vector<std::pair<double, double>> points;  // polyline points; a bar's two corners
    std::string color = "#000000";
    double width = 1;  // line width; a text's size in pixels
    std::string text;
    enum class Anchor { Start, Middle, End } anchor = Anchor::Start;
};

struct Figure {
    int width = 0, height = 0;
    std::string title;
    std::vector<Shape> shapes;
};

// Acknowledge latency over the run's clock: the median and the max of each minute (thinned
// to one value a pixel column for long runs), in milliseconds. A `subject` ("camera 2")
// goes before the title.
Figure latencyFigure(const Tally &tally, int width, int height, const std::string &subject = {});
// Failures over the run's clock: a bar a pixel column, its height the failures in it.
Figure failuresFigure(const Tally &tally, int width, int height, const std::string &subject = {});

std::string svgText(const Figure &figure);

}  // namespace results
