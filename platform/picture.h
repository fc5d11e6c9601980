// What a picture control shows: plain shapes (lines, bars, text) in the picture's own units,
// with the size they were drawn for. The control scales them to its size and knows nothing
// of what they mean; its owner draws them again for a new size when it is told of one
// (EVENT_RESIZE).
//
//   platform::Picture picture{400, 200, {}};
//   picture.shapes.push_back({platform::PictureShape::Kind::Line, {{10, 190}, {390, 10}}, "#1565c0"});
//   SetCtrlPicture(panel, PANEL_PLOT, picture);
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct PictureShape {
    enum class Kind { Line, Bar, Text };
    enum class Anchor { Start, Middle, End };  // where a text stands from its point

    Kind kind = Kind::Line;
    // A line's points (one point is drawn as a dot), a bar's two corners, a text's point on
    // its baseline.
    std::vector<std::pair<double, double>> points;
    std::string color = "#000000";  // "#rrggbb"
    double width = 1;               // a line's width; a text's size
    std::string text;
    Anchor anchor = Anchor::Start;
};

struct Picture {
    int width = 0;  // the size the shapes were drawn for
    int height = 0;
    std::vector<PictureShape> shapes;
    std::string description;  // what the picture shows, for a screen reader
};

}  // namespace platform

// The picture controls of a panel (CtrlKind::Picture), by their numbers: what they show
// now. The control repaints at once.
int SetCtrlPicture(int panel, int control, platform::Picture picture);
// What a picture control shows now (for tests and reports of the screen).
int GetCtrlPicture(int panel, int control, platform::Picture &picture);
