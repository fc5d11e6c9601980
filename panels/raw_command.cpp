// The send button of the raw command panel: the typed frame goes on the line unchanged.
// It does not look at the connection: with the port closed the write fails and the log
// shows the transmit error before the trace, so the operator still sees what was meant.
// Text that is not a frame sends nothing and leaves the log alone; the status bar says
// why, for a while.
#include <string>

#include "platform/ui.h"
#include "protocol/command_frame.h"
#include "protocol/frame_io.h"
#include "protocol/pure/raw_command.h"
#include "resources/raw_panel.h"

namespace {

constexpr int kRefusalShownMs = 15000;
constexpr const char *kRefusalPrefix = "Frame not sent: ";

}  // namespace

int UserCmdSend(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    std::string text;
    GetCtrlVal(panel, RAW_TEXT, text);
    uint8_t frame[kRawCommandMaxBytes];
    int length = rawCommandFrame(text, frame);
    if (length == 0) {
        std::string message = kRefusalPrefix + rawCommandRefusal(text);
        ShowPanelStatusMessage(panel, message.c_str(), kRefusalShownMs);
        return 0;
    }
    ShowPanelStatusMessage(panel, "", 0);  // an earlier refusal no longer applies
    sendFrame(kSetCommandTitle, frame, length);
    return 0;
}
