// Inquiries of one camera, answered at once.
// Camera settings: 8x 09 04 cc [index] FF     -> y0 50 <value> FF (see value_table.h)
// Pan-tilt place:  8x 09 06 12 FF             -> y0 50 0p0p0p0p 0t0t0t0t FF
// Max speeds:      8x 09 06 11 FF             -> y0 50 ww zz FF
// Version:         8x 09 00 02 FF             -> y0 50 00 20 mn pq rs tu vw FF
// Image register:  8x 09 99 AB 0r0r0r0r FF    -> y0 50 0v 0v FF
// Anything else:                              -> y0 60 02 FF
#include <array>

#include "sim/engine/camera.h"
#include "sim/engine/value_table.h"

namespace sim {
namespace {

struct FixedAnswer {
    std::uint8_t category;
    std::uint8_t code;
    std::array<std::uint8_t, 8> body;
    std::size_t size;
};

constexpr std::array kFixedAnswers = {
    FixedAnswer{0x00, 0x02, {0x50, 0x00, 0x20, 0x04, 0x0E, 0x01, 0x00, 0x02}, 8},
    FixedAnswer{0x06, 0x11, {0x50, kPanSpeedMax, kTiltSpeedMax}, 3},
};

constexpr std::uint8_t kCameraCategory = 0x04;
constexpr std::uint8_t kPanTiltCategory = 0x06;
constexpr std::uint8_t kImageCategory = 0x99;
constexpr std::uint8_t kPositionCode = 0x12;
constexpr std::uint8_t kRegisterRead = 0xAB;

}  // namespace

void Camera::inquiry(Payload payload, TimeMs nowMs) {
    const bool answered =
        payload.size() >= 3 && (cameraInquiry(payload, nowMs) || panTiltInquiry(payload, nowMs) ||
                                otherInquiry(payload, nowMs));
    if (!answered) answerNow({0x60, 0x02}, nowMs);
}

bool Camera::cameraInquiry(Payload payload, TimeMs nowMs) {
    if (payload[1] != kCameraCategory) return false;
    const ValueRow *row = findValueRow(payload[2]);
    if (row == nullptr || payload.size() != 3u + row->params) return false;
    const std::uint8_t index = row->params == 0 ? 0 : payload[3];
    std::vector<std::uint8_t> body{0x50};
    const auto bytes = encodeValue(*row, value(row->code, index));
    body.insert(body.end(), bytes.begin(), bytes.end());
    answerNow(std::move(body), nowMs);
    return true;
}

bool Camera::panTiltInquiry(Payload payload, TimeMs nowMs) {
    if (payload[1] != kPanTiltCategory || payload[2] != kPositionCode || payload.size() != 3) {
        return false;
    }
    const PanTiltPoint here = panTilt_.position(nowMs);
    std::vector<std::uint8_t> body{0x50};
    appendNibbles(body, static_cast<std::uint16_t>(here.pan), 4);
    appendNibbles(body, static_cast<std::uint16_t>(here.tilt), 4);
    answerNow(std::move(body), nowMs);
    return true;
}

bool Camera::otherInquiry(Payload payload, TimeMs nowMs) {
    if (payload[1] == kImageCategory && payload[2] == kRegisterRead && payload.size() == 7) {
        const auto reg = readNibbles(payload.subspan(3, 4));
        if (!reg) return false;
        std::vector<std::uint8_t> body{0x50};
        appendNibbles(body, imageRegister(*reg).value_or(0), 2);
        answerNow(std::move(body), nowMs);
        return true;
    }
    for (const FixedAnswer &fixed : kFixedAnswers) {
        if (payload.size() != 3 || payload[1] != fixed.category || payload[2] != fixed.code) {
            continue;
        }
        answerNow({fixed.body.begin(), fixed.body.begin() + fixed.size}, nowMs);
        return true;
    }
    return false;
}

}  // namespace sim
