// The zoom panel: 8x 01 04 07 .. (zoom drive), 47 0p 0q 0r 0s (zoom position),
// 06 .. (digital zoom drive), 36 0p (digital zoom mode), 46 00 00 0p 0q (digital zoom
// position), each followed by FF.
#include "panels/zoom.h"

#include "platform/ui.h"
#include "resources/zoom_panel.h"
#include "visca/zoom_ratio.h"

namespace {

using namespace panels;

// clang-format off
// The ratio rings' rows: the zoom positions of ×1 .. ×20 as the four nibble bytes the
// camera takes, the digital zoom positions of ×1 .. ×12 as two.
constexpr auto kZoomRatios = nibbleTable<4>(visca::kOpticalZoomPositions);
constexpr auto kDigitalZoomRatios = nibbleTable<2>(visca::kDigitalZoomPositions);

// The controls that drive the digital zoom on its own: usable in separate mode only.
constexpr int kSeparateModeControls[] = {
    ZOOM_DZOOM_TELE_VARIABLE, ZOOM_DZOOM_WIDE_VARIABLE, ZOOM_DZOOM_X1MAX, ZOOM_DZOOM_SPEED,
    ZOOM_DZOOM_RATIO,
};
// clang-format on

void dimSeparateModeControls(int panel, int control) {
    int separate = 0;
    GetCtrlVal(panel, control, separate);
    for (int c : kSeparateModeControls) SetCtrlAttribute(panel, c, ATTR_DIMMED, separate == 0);
}

// clang-format off
constexpr Row kRows[] = {
    row(ZOOM_POSITION,                 command("Zoom Direct"),          {wordNibbles()}),
    row(ZOOM_RATIO,                    command("Zoom Direct"),          {tableRow(kZoomRatios.rows)}),
    row(ZOOM_STOP,                     command("Zoom Stop")),
    row(ZOOM_TELE,                     command("Zoom Tele")),
    row(ZOOM_WIDE,                     command("Zoom Wide")),
    speedRow(ZOOM_TELE_VARIABLE,       "Zoom Tele (variable)",          ZOOM_SPEED),
    speedRow(ZOOM_WIDE_VARIABLE,       "Zoom Wide (variable)",          ZOOM_SPEED),
    row(ZOOM_DZOOM,                    command("Digital Zoom"),         {onOff()}),
    row(ZOOM_DZOOM_MODE,               command("Digital Zoom Mode"),
        {onOff(visca::kDigitalZoomMode, "separate", "combine")}, dimSeparateModeControls),
    row(ZOOM_DZOOM_RATIO,              command("Digital Zoom Direct"),  {tableRow(kDigitalZoomRatios.rows)}),
    row(ZOOM_DZOOM_X1MAX,              command("Digital Zoom x1/Max")),
    row(ZOOM_DZOOM_STOP,               command("Digital Zoom Stop")),
    speedRow(ZOOM_DZOOM_TELE_VARIABLE, "Digital Zoom Tele (variable)",  ZOOM_DZOOM_SPEED),
    speedRow(ZOOM_DZOOM_WIDE_VARIABLE, "Digital Zoom Wide (variable)",  ZOOM_DZOOM_SPEED),
};
// clang-format on

}  // namespace

std::span<const panels::Row> panels::zoomRows() { return kRows; }

int SetCommandZoom(int panel, int control, int event, void *, int, int) {
    return panels::sendRow(panel, control, event, kRows);
}
