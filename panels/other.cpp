// The other settings panel, 8x 01 04 .. FF:
//   3F 0a pp FF                 memory reset (a = 0), set (1), recall (2)
//   24 mm 0p 0q FF              register write
//   23 mm 0p 0q 0r 0s FF        memory-save write
//   1B 0p FF, 1C 0a 0b 0p 0q 0r 0s FF, 1D aa bb cc dd ee FF   camera-specific codes
#include "panels/panel_rows.h"
#include "platform/ui.h"
#include "resources/other_panel.h"

namespace {

using namespace panels;

// clang-format off
constexpr Row kRows[] = {
    row(OTHER_REG_WRITE,     command("Register Write"),    {lowByte(OTHER_NUMBER), byteNibbles(OTHER_VALUE)}),
    row(OTHER_MEMSAVE_WRITE, command("Memory Save Write"), {lowByte(OTHER_NUMBER), wordNibbles(OTHER_VALUE)}),
    row(OTHER_1B,            command("Code 1B"),           {onOff()}),
    row(OTHER_1C_SET,        command("Code 1C Set"),       {bitMask4(OTHER_1C_A1), bitMask4(OTHER_1C_B1),
                                                            byteNibbles(OTHER_1C_FIRST), byteNibbles(OTHER_1C_SECOND)}),
    row(OTHER_1D_SET,        command("Code 1D Set"),       {lowByte(OTHER_1D_V1), lowByte(OTHER_1D_V2), lowByte(OTHER_1D_V3),
                                                            lowByte(OTHER_1D_V4), lowByte(OTHER_1D_V5)}),
};
// clang-format on

constexpr const visca::CommandRow &kMemory = visca::commandNamed("Memory");

// The memory byte: the number as it is when the range selector is 1, otherwise the
// number + 0x70, kept to 8 bits.
void sendMemory(int panel, uint8_t address, uint8_t action) {
    int number = 0, range = 0;
    GetCtrlVal(panel, OTHER_MEM_NUMBER, number);
    GetCtrlVal(panel, OTHER_MEM_RANGE, range);
    uint8_t low = static_cast<uint8_t>(number & 0xFF);
    CommandFrame frame;
    frame.address = address;
    frame.data[0] = kMemory.pattern[kCameraPrefix.length];
    frame.data[1] = action;
    frame.data[2] = (range & 0xFF) == kMemoryAsEntered ? low : static_cast<uint8_t>(0x70 + low);
    frame.length = 7;
    SetCommand(frame);
}

void memoryReset(int panel, uint8_t address) {
    sendMemory(panel, address, visca::valueNamed(visca::kMemoryAction, "reset"));
}
void memorySet(int panel, uint8_t address) {
    sendMemory(panel, address, visca::valueNamed(visca::kMemoryAction, "set"));
}
void memoryRecall(int panel, uint8_t address) {
    sendMemory(panel, address, visca::valueNamed(visca::kMemoryAction, "recall"));
}

// clang-format off
constexpr OwnFrame kOwnFrames[] = {
    {OTHER_MEM_RESET,  memoryReset,  "the memory byte depends on the number and the range selector"},
    {OTHER_MEM_SET,    memorySet,    "the memory byte depends on the number and the range selector"},
    {OTHER_MEM_RECALL, memoryRecall, "the memory byte depends on the number and the range selector"},
};
// clang-format on

}  // namespace

std::span<const Row> panels::otherRows() {
    return kRows;
}
std::span<const OwnFrame> panels::otherOwnFrames() {
    return kOwnFrames;
}

int SetCommandOther_1(int panel, int control, int event, void *, int, int) {
    return sendOwnOrRow(panel, control, event, kOwnFrames, kRows);
}
