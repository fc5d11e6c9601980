/*
 * Draws a tally's minutes as figures made of lines, bars and text in pixel coordinates, and writes
 * such a figure as SVG. Both figures take the same path: columnsOf thins the minutes to the width
 * of the plot area, frameFor sets the scales, Frame::draw adds grid, axes and labels, and the data
 * shapes follow. Shapes are kept in painting order, so later ones lie over earlier ones.
 */
#include "results/plot.h"

#include <algorithm>
#include <cmath>

#include "results/text.h"

namespace results {

namespace {

// The left margin holds the value labels, the top one the title and legend, the bottom one the
// tick labels and the unit of time. At 420 by 150 this leaves 366 by 98 for the data.
constexpr double kLeft = 46, kRight = 8, kTop = 22, kBottom = 30;  // margins of the plot area
constexpr const char *kAxis = "#555555";
constexpr const char *kGrid = "#dddddd";
constexpr const char *kMedian = "#1565c0";
constexpr const char *kMax = "#ef6c00";
constexpr const char *kFailure = "#c62828";

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `count` parts.
double niceStep(double range, int count) {
    // Zero or less has no logarithm to work with, so it gets a plain step of 1.
    if (range <= 0) return 1;
    // A range of 150 in 4 parts gives 37.5, whose power of ten is 10; 10 and 20 are too small, so
    // the step is 50. Rounding up keeps the parts at `count` or fewer.
    const double raw = range / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) return m * power;
    }
    return 10 * power;
}

// Just enough decimals to tell neighbouring ticks apart: a step of 0.5 needs one, 0.02 needs two,
// 5 needs none.
int decimalsFor(double step) {
    return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
}

// Maps run time and values to pixels and draws the axes with their ticks.
struct Frame {
    // A reference, so the shapes go straight into the caller's figure, which must outlive the
    // frame.
    Figure &figure;
    double x0, x1, yMax;  // hours, value
    bool hours;           // the x axis in hours, else in minutes

    double px(double x) const {
        const double span = x1 > x0 ? x1 - x0 : 1;
        return kLeft + (x - x0) / span * (figure.width - kLeft - kRight);
    }
    // Pixels count downwards, so 0 lies at the bottom axis and yMax at the top margin. yMax must
    // be above zero, which frameFor sees to.
    double py(double y) const {
        return figure.height - kBottom - y / yMax * (figure.height - kTop - kBottom);
    }

    void text(double x, double y, std::string words, Shape::Anchor anchor,
              const char *color = kAxis) {
        // For text the shape's width field carries the font size, here 10 pixels.
        Shape s{Shape::Kind::Text, {{x, y}}, color, 10, std::move(words), anchor};
        figure.shapes.push_back(std::move(s));
    }
    void line(double xa, double ya, double xb, double yb, const char *color) {
        figure.shapes.push_back({Shape::Kind::Polyline, {{xa, ya}, {xb, yb}}, color, 1, {}, {}});
    }

    void draw(const std::string &yUnit, bool counts = false) {
        // Counts never get a step below 1: a scale up to 1.1 would otherwise have ticks at 0.5,
        // and there are no half failures.
        const double yStep = counts ? std::max(1.0, niceStep(yMax, 4)) : niceStep(yMax, 4);
        // The thousandth of a step on top keeps the last tick when the repeated additions land a
        // hair past yMax. The x axis does the same.
        for (double y = 0; y <= yMax + yStep / 1000; y += yStep) {
            line(kLeft, py(y), figure.width - kRight, py(y), kGrid);
            text(kLeft - 4, py(y) + 3.5, fixed(y, decimalsFor(yStep)), Shape::Anchor::End);
        }
        const double scale = hours ? 1 : 60;
        // The step is chosen in the unit shown and then turned back into hours. A 30-minute run
        // gets a step of 10 minutes, where a round step in hours would give odd minutes.
        const double xStep = niceStep((x1 - x0) * scale, 5) / scale;
        for (double x = x0; x <= x1 + xStep / 1000; x += xStep) {
            line(px(x), figure.height - kBottom, px(x), figure.height - kBottom + 4, kAxis);
            text(px(x), figure.height - kBottom + 14, fixed(x * scale, decimalsFor(xStep * scale)),
                 Shape::Anchor::Middle);
        }
        line(kLeft, kTop, kLeft, figure.height - kBottom, kAxis);
        line(kLeft, figure.height - kBottom, figure.width - kRight, figure.height - kBottom, kAxis);
        text((kLeft + figure.width - kRight) / 2, figure.height - 2, hours ? "hours" : "minutes",
             Shape::Anchor::Middle);
        text(4, 12, figure.title + " (" + yUnit + ")", Shape::Anchor::Start, "#000000");
    }
};

// The points gathered into at most `columns` groups, so a 72-hour run draws a value a pixel.
struct Column {
    double startHours = 0;
    double median = 0;  // the mean of the points' medians, ms
    double max = 0;     // ms
    int failures = 0;
    int minutes = 0;  // of the run's clock
};

std::vector<Column> columnsOf(const std::vector<Tally::Minute> &minutes, int columns) {
    std::vector<Column> out;
    if (minutes.empty()) return out;
    // Rounds up so that the groups never outnumber the columns: 4320 points on 366 columns go 12
    // to a group and make 360. `columns` must be above zero.
    const std::size_t per = std::max<std::size_t>(1, (minutes.size() + columns - 1) / columns);
    for (std::size_t i = 0; i < minutes.size(); i += per) {
        Column c;
        c.startHours = static_cast<double>(minutes[i].startUs) / 3.6e9;
        for (std::size_t k = i; k < std::min(minutes.size(), i + per); ++k) {
            c.median += static_cast<double>(minutes[k].medianUs) / 1000;
            c.max = std::max(c.max, static_cast<double>(minutes[k].maxUs) / 1000);
            c.failures += minutes[k].failures;
            // Summed rather than counted, because a point of the tally can itself stand for more
            // than one minute.
            c.minutes += minutes[k].minutes;
        }
        // The last group may be shorter than the others, so it is divided by the number of points
        // it really has.
        c.median /= static_cast<double>(std::min(minutes.size(), i + per) - i);
        out.push_back(c);
    }
    return out;
}

Frame frameFor(Figure &figure, const std::vector<Column> &columns, double yMax) {
    // The axis runs to the end of the last column, not to its start, so that column has room too.
    const double last =
        columns.empty() ? 1.0 / 60 : columns.back().startHours + columns.back().minutes / 60.0;
    const bool hours = last >= 2;
    // The bounds keep px and py from dividing by zero: at least a minute of time, and a value
    // scale of 1 when there is nothing to show. Otherwise a tenth is left free above the highest
    // value, so 20 gives a scale to 22.
    return Frame{figure, 0, std::max(last, 1.0 / 60), yMax > 0 ? yMax * 1.1 : 1, hours};
}

std::string titled(const std::string &subject, const char *title) {
    return subject.empty() ? std::string(title) : subject + ": " + title;
}

}  // namespace

Figure latencyFigure(const Tally &tally, int width, int height, const std::string &subject) {
    Figure figure{width, height, titled(subject, "acknowledge latency"), {}};
    const auto columns = columnsOf(tally.minutes(), width - static_cast<int>(kLeft + kRight));
    double top = 0;
    for (const Column &c : columns)
        top = std::max(top, c.max);
    Frame frame = frameFor(figure, columns, top);
    frame.draw("ms");
    Shape median{Shape::Kind::Polyline, {}, kMedian, 1.5, {}, {}};
    Shape max{Shape::Kind::Polyline, {}, kMax, 1, {}, {}};
    for (const Column &c : columns) {
        // Skipped columns add no point, so the line runs straight from the last answer to the next
        // instead of dropping to zero.
        if (c.max <= 0) continue;  // a minute without answers
        median.points.push_back({frame.px(c.startHours), frame.py(c.median)});
        max.points.push_back({frame.px(c.startHours), frame.py(c.max)});
    }
    // The max goes in first so that the median is painted over it where the two meet.
    figure.shapes.push_back(std::move(max));
    figure.shapes.push_back(std::move(median));
    frame.text(width - kRight - 70, 12, "max", Shape::Anchor::End, kMax);
    frame.text(width - kRight, 12, "median", Shape::Anchor::End, kMedian);
    return figure;
}

Figure failuresFigure(const Tally &tally, int width, int height, const std::string &subject) {
    Figure figure{width, height, titled(subject, "failures"), {}};
    const auto columns = columnsOf(tally.minutes(), width - static_cast<int>(kLeft + kRight));
    int top = 0;
    for (const Column &c : columns)
        top = std::max(top, c.failures);
    Frame frame = frameFor(figure, columns, std::max(top, 1));
    // The unit in the title comes from the first column, since the last one can cover less time:
    // groups of 12 single minutes read "per 12 minutes".
    const int per = columns.empty() ? 1 : columns.front().minutes;
    frame.draw(per == 1 ? "a minute" : "per " + std::to_string(per) + " minutes", true);
    // The plot's width is shared evenly among the columns, but a bar is at least one pixel wide so
    // that it stays visible.
    const double barWidth =
        columns.empty() ? 1 : std::max(1.0, (frame.px(frame.x1) - frame.px(0)) / columns.size());
    for (const Column &c : columns) {
        if (c.failures == 0) continue;
        const double x = frame.px(c.startHours);
        // The corners must be top left, then bottom right: svgText takes width and height as
        // second minus first, and SVG does not draw negative ones.
        figure.shapes.push_back({Shape::Kind::Bar,
                                 {{x, frame.py(c.failures)}, {x + barWidth, frame.py(0)}},
                                 kFailure,
                                 0,
                                 {},
                                 {}});
    }
    return figure;
}

std::string svgText(const Figure &figure) {
    std::string out =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(figure.width) +
        "\" height=\"" + std::to_string(figure.height) + "\" viewBox=\"0 0 " +
        std::to_string(figure.width) + " " + std::to_string(figure.height) +
        "\" font-family=\"sans-serif\">\n<title>" + xmlText(figure.title) + "</title>\n";
    for (const Shape &s : figure.shapes) {
        switch (s.kind) {
            case Shape::Kind::Polyline: {
                out += "<polyline fill=\"none\" stroke=\"" + s.color + "\" stroke-width=\"" +
                       fixed(s.width, 1) + "\" points=\"";
                for (const auto &[x, y] : s.points)
                    out += fixed(x, 1) + "," + fixed(y, 1) + " ";
                out += "\"/>\n";
                break;
            }
            case Shape::Kind::Bar: {
                const auto [xa, ya] = s.points[0];
                const auto [xb, yb] = s.points[1];
                out += "<rect x=\"" + fixed(xa, 1) + "\" y=\"" + fixed(ya, 1) + "\" width=\"" +
                       fixed(xb - xa, 1) + "\" height=\"" + fixed(yb - ya, 1) + "\" fill=\"" +
                       s.color + "\"/>\n";
                break;
            }
            case Shape::Kind::Text: {
                // Indexed by the value of Shape::Anchor, so the words must stay in the order of
                // that enum.
                static constexpr const char *kAnchors[] = {"start", "middle", "end"};
                out += "<text x=\"" + fixed(s.points[0].first, 1) + "\" y=\"" +
                       fixed(s.points[0].second, 1) + "\" font-size=\"" + fixed(s.width, 0) +
                       "\" fill=\"" + s.color + "\" text-anchor=\"" +
                       kAnchors[static_cast<int>(s.anchor)] + "\">" + xmlText(s.text) + "</text>\n";
                break;
            }
        }
    }
    return out + "</svg>";
}

}  // namespace results
