#include "protocol/frame_io.h"

#include "app/quelvane.h"
#include "platform/rs232.h"
#include "protocol/command_frame.h"

void writeFrame(const uint8_t *frame, int length) {
    FlushInQ(ComPort);
    FlushOutQ(ComPort);
    if (ComWrt(ComPort, reinterpret_cast<const char *>(frame), length) != length)
        ShowMessage("%s", kTransmitError);
}

void logFrame(const char *title, const uint8_t *frame, int length) {
    ShowMessage("%s", title);
    ShowMessage("Send : ");
    for (int i = 0; i < length; ++i) ShowMessage("%02X  ", frame[i]);
    ShowMessage("\n");
}

void sendFrame(const char *title, const uint8_t *frame, int length) {
    writeFrame(frame, length);
    logFrame(title, frame, length);
}
