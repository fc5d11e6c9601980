// VISCA frames as the senders lay them out:
//   8x 01 04 d0 .. FF   camera command        (SetCommand)
//   8x 01 06 d0 .. FF   pan-tilt / IR command (SetPanTiltCommand, SetIRcmd)
//   8x 09 04 d0 [d1] FF camera inquiry        (GetImquiryCommand)
//   8x 99 d0 .. FF      image-processor registers (SetNVP2400Command, ...2)
// 8x is the command header of the camera (visca::commandHeader); a frame is at most 16
// bytes and ends with FF.
#pragma once
#include <cstdint>

constexpr int kMaxFrameLength = 16;

struct CommandFrame {
    uint8_t address = 0;   // the header byte is 0x80 + address
    uint8_t data[15] = {};  // the bytes after the family's prefix
    int32_t length = 0;    // bytes on the line, header and FF included
};

constexpr const char *kSetCommandTitle = "\n=========  Set command  =========\n";
constexpr const char *kInquiryTitle = "\n=========  Get Inquiry  =========\n";
constexpr const char *kTransmitError = "Commend Transmit Error\n";

// The frame senders: lay out, discard both port queues, write, log.
void SetCommand(CommandFrame frame);
void SetIRcmd(const CommandFrame &frame);
void SetPanTiltCommand(CommandFrame frame);
void GetImquiryCommand(CommandFrame frame);
void SetNVP2400Command(CommandFrame frame);
void SetNVP2400Command2(const CommandFrame &frame);
