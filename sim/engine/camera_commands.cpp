// Commands of one camera.
// Camera:        8x 01 04 cc [index] [lead] <value> FF   (settings in the answer shape of
//                their inquiry 8x 09 04 cc; lead: memory 3F 0a pp)
// Pan-tilt:      8x 01 06 02 VV WW 0Y0Y0Y0Y 0Z0Z0Z0Z FF  (absolute; 03 relative)
//                8x 01 06 04 FF home, 8x 01 06 05 FF reset, 8x 01 06 01 VV WW 0p 0q FF drive
// Test family:   8x 01 05 cc ... FF
// Image chip:    8x 99 AB 0r 0r 0r 0r 0v 0v FF register write, 8x 99 CC 0n FF chip command
#include <array>
#include <string_view>

#include "sim/engine/camera.h"
#include "visca/command_table.h"
#include "visca/inquiry_table.h"
#include "visca/nibbles.h"

namespace sim {
namespace {

// The command byte behind the family bytes of a pan-tilt or chip command.
consteval std::uint8_t codeOf(std::string_view name, std::size_t familyBytes = 2) {
    return visca::commandNamed(name).pattern[familyBytes];
}

constexpr std::uint8_t kRegisterWrite = visca::inquiryNamed("chip-register").code[2];  // AB
constexpr std::size_t kRegisterWriteSize = 8;  // 99 AB + 4 address + 2 value nibbles
constexpr std::size_t kMoveSize = 13;          // 01 06 0c VV WW + 8 position nibbles
constexpr std::uint8_t kDrive = codeOf("Pan-tilt Drive");
constexpr std::uint8_t kAbsolute = codeOf("Pan-tilt Absolute");
constexpr std::uint8_t kRelative = codeOf("Pan-tilt Relative");
constexpr std::uint8_t kHome = codeOf("Pan-tilt Home");
constexpr std::uint8_t kReset = codeOf("Pan-tilt Reset");
// The pan byte and the tilt byte of the stop: the nibbles of 33.
constexpr std::uint8_t kDriveStop = visca::valueNamed(visca::kDriveDirection, "stop") & 0x0F;
constexpr std::uint8_t kMemoryCode = codeOf("Memory");  // 3F 0a pp: pp behind the action byte

using visca::readNibbles;

int signed16(unsigned value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

void Camera::cameraCommand(Payload payload, TimeMs nowMs) {
    if (payload.size() < 3) {
        rejectSyntax(nowMs);
        return;
    }
    if (freeSocket(nowMs) != 0) setValue(payload);
    accept(nowMs, completionMs_);
}

// Stores the value a setting command names; other well-formed commands change nothing.
bool Camera::setValue(Payload payload) {
    const visca::InquiryRow *row = visca::findCameraInquiry(payload[2]);
    if (row == nullptr) return false;
    const Payload args = payload.subspan(3);
    const std::size_t lead = payload[2] == kMemoryCode ? 1 : 0;
    if (args.size() != std::size_t{row->params} + lead + row->length) return false;
    const std::uint8_t index = row->params == 0 ? 0 : args[0];
    const auto value = visca::readAnswerValue(*row, args.subspan(row->params + lead));
    if (!value) return false;
    values_[(unsigned{payload[2]} << 8) | index] = *value;
    return true;
}

void Camera::panTiltCommand(Payload payload, TimeMs nowMs) {
    if (payload.size() < 3) {
        rejectSyntax(nowMs);
        return;
    }
    const std::uint8_t code = payload[2];
    if (code == kAbsolute || code == kRelative) {
        if (!absoluteMove(payload, nowMs, code == kRelative)) rejectSyntax(nowMs);
        return;
    }
    if (code == kHome || code == kReset) {
        acceptMove(nowMs, PanTiltPoint{}, kPanSpeedMax, kTiltSpeedMax);
        return;
    }
    if (code == kDrive && payload.size() == 7 && payload[5] == kDriveStop &&
        payload[6] == kDriveStop) {
        panTilt_.stop(nowMs);
    }
    accept(nowMs, completionMs_);
}

bool Camera::absoluteMove(Payload payload, TimeMs nowMs, bool relative) {
    if (payload.size() != kMoveSize) return false;
    const int panSpeed = payload[3];
    const int tiltSpeed = payload[4];
    if (panSpeed < 1 || panSpeed > kPanSpeedMax || tiltSpeed < 1 || tiltSpeed > kTiltSpeedMax) {
        return false;
    }
    const auto pan = readNibbles(payload.subspan(5, 4));
    const auto tilt = readNibbles(payload.subspan(9, 4));
    if (!pan || !tilt) return false;
    PanTiltPoint target{signed16(*pan), signed16(*tilt)};
    if (relative) {
        const PanTiltPoint here = panTilt_.position(nowMs);
        target.pan += here.pan;
        target.tilt += here.tilt;
    }
    acceptMove(nowMs, target, panSpeed, tiltSpeed);
    return true;
}

void Camera::testCommand(Payload payload, TimeMs nowMs) {
    if (payload.size() < 3) {
        rejectSyntax(nowMs);
        return;
    }
    accept(nowMs, completionMs_);
}

void Camera::imageCommand(Payload payload, TimeMs nowMs) {
    if (payload.size() < 2) {
        rejectSyntax(nowMs);
        return;
    }
    if (payload[1] != kRegisterWrite) {
        accept(nowMs, completionMs_);
        return;
    }
    const auto reg =
        payload.size() == kRegisterWriteSize ? readNibbles(payload.subspan(2, 4)) : std::nullopt;
    const auto value = reg ? readNibbles(payload.subspan(6, 2)) : std::nullopt;
    if (!value) {
        rejectSyntax(nowMs);
        return;
    }
    if (freeSocket(nowMs) != 0) registers_[*reg] = static_cast<std::uint8_t>(*value);
    accept(nowMs, completionMs_);
}

}  // namespace sim
