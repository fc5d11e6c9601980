/*
 * Draws two pictures for one camera of the last run, or a waiting text when there is no camera to
 * show. A redraw reads the table's current row and the last run afresh, picks a camera through
 * shownCamera, and hands each control a figure made for its present size. Nothing is kept between
 * redraws, so a row change, a resize and the panel's own refresh can call drawRunInPictures in any
 * order.
 */
#include "burnin/runin_pictures.h"

#include <algorithm>
#include <string>

#include "burnin/runin_control.h"
#include "burnin/runin_run.h"
#include "platform/row_source.h"
#include "platform/ui.h"
#include "resources/runin_panel.h"
#include "results/plot.h"
#include "results/plot_picture.h"

namespace burnin {

namespace {

// Before the layout has sized a picture it is drawn at this size, and again once it is sized.
constexpr int kFallbackWidth = 480, kFallbackHeight = 220;

struct PictureKind {
    int control;
    results::Figure (*figure)(const results::Tally &, int, int, const std::string &);
    const char *waiting;  // what it will show
};

// drawRunInPictures loops over this table, so a further picture needs a row here and a figure
// function of the same signature.
constexpr PictureKind kPictures[] = {
    {RUNIN_LATENCY_PICTURE, results::latencyFigure, "acknowledge latency over time"},
    {RUNIN_FAILURES_PICTURE, results::failuresFigure, "failures over time"},
};

int attribute(int panel, int control, int which, int fallback) {
    int value = 0;
    GetCtrlAttribute(panel, control, which, value);
    return value > 0 ? value : fallback;
}

}  // namespace

int shownCamera(const std::vector<results::Tally> &tallies, long chosenRow) {
    if (tallies.empty()) return -1;
    // A row past the end, such as row 5 of 3 cameras, falls through to the automatic choice
    // instead of indexing the tallies.
    if (chosenRow >= 0 && chosenRow < static_cast<long>(tallies.size()))
        return static_cast<int>(chosenRow);
    const auto failed =
        std::find_if(tallies.begin(), tallies.end(), [](const auto &t) { return t.failed(); });
    return failed == tallies.end() ? 0 : static_cast<int>(failed - tallies.begin());
}

platform::Picture waitingPicture(int width, int height, const char *what) {
    using Shape = platform::PictureShape;
    // For 480 x 220 the centre is (240, 110), which puts the two lines at y 106 and 126.
    const double x = width / 2.0, y = height / 2.0;
    platform::Picture picture{width, height, {}, std::string("No run yet: ") + what};
    picture.shapes.push_back(
        {Shape::Kind::Text, {{x, y - 4}}, "#555555", 16, "No run yet", Shape::Anchor::Middle});
    picture.shapes.push_back({Shape::Kind::Text,
                              {{x, y + 16}},
                              "#555555",
                              11,
                              std::string("Start run: the camera chosen in the table, ") + what,
                              Shape::Anchor::Middle});
    return picture;
}

void drawRunInPictures(int panel) {
    long row = -1;
    GetTableCurrentRow(panel, RUNIN_RESULTS, row);
    const RunInRun *run = lastRunIn();
    // -1 stands for no run as well as for a run without cameras; the test on it in the loop keeps
    // a null run from being dereferenced.
    const int camera = run ? shownCamera(run->tallies(), row) : -1;
    for (const PictureKind &kind : kPictures) {
        const int width = attribute(panel, kind.control, ATTR_WIDTH, kFallbackWidth);
        const int height = attribute(panel, kind.control, ATTR_HEIGHT, kFallbackHeight);
        if (camera < 0) {
            SetCtrlPicture(panel, kind.control, waitingPicture(width, height, kind.waiting));
            continue;
        }
        const results::Tally &tally = run->tallies()[static_cast<std::size_t>(camera)];
        std::string subject = "Camera " + std::to_string(tally.unit().address);
        // Cameras on different links can have the same address, so with several links the title
        // names the link too.
        if (run->links().size() > 1) subject += " on " + tally.unit().link;
        SetCtrlPicture(panel, kind.control,
                       results::pictureOf(kind.figure(tally, width, height, subject)));
    }
}

}  // namespace burnin

int RunIn_ResultsRow(int panel, int, int event, void *, int, int) {
    if (event == EVENT_ROW_CHANGED) burnin::drawRunInPictures(panel);
    return 0;
}

int RunIn_Pictures(int panel, int, int event, void *, int, int) {
    if (event == EVENT_RESIZE) burnin::drawRunInPictures(panel);
    return 0;
}
