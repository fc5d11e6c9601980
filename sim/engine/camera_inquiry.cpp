// Inquiries of one camera, answered at once, in the answer shapes of the inquiry table:
// Camera settings: 8x 09 04 cc [index] FF     -> y0 50 <value> FF
// Pan-tilt place:  8x 09 06 12 FF             -> y0 50 0p0p0p0p 0t0t0t0t FF
// Max speeds:      8x 09 06 11 FF             -> y0 50 ww zz FF
// Version:         8x 09 00 02 FF             -> y0 50 00 20 mn pq rs tu vw FF
// Image register:  8x 09 99 AB 0r0r0r0r FF    -> y0 50 0v 0v FF
// Anything else:                              -> y0 60 02 FF
#include <algorithm>
#include <array>

#include "sim/engine/camera.h"
#include "visca/inquiry_table.h"
#include "visca/nibbles.h"
#include "visca/replies.h"

namespace sim {
namespace {

using Code = std::array<std::uint8_t, 3>;

// What this simulated camera says about itself.
struct FixedAnswer {
    Code code;
    std::array<std::uint8_t, 7> value;
};

constexpr std::array kFixedAnswers = {
    FixedAnswer{visca::inquiryNamed("version").code, {0x00, 0x20, 0x04, 0x0E, 0x01, 0x00, 0x02}},
    FixedAnswer{visca::inquiryNamed("max-speed").code, {kPanSpeedMax, kTiltSpeedMax}},
};

constexpr Code kPanTiltPosition = visca::inquiryNamed("pan-tilt-position").code;
constexpr Code kImageRegister = visca::inquiryNamed("chip-register").code;
constexpr std::uint8_t kCameraCategory = visca::kInquiryFamily[1];

}  // namespace

void Camera::inquiry(Payload payload, TimeMs nowMs) {
    const visca::InquiryRow *row = visca::findInquiry(payload);
    std::vector<std::uint8_t> body{visca::kAnswerByte};
    if (row == nullptr || !answerValue(*row, payload.subspan(row->code.size()), nowMs, body)) {
        answerNow({visca::errorByte(0), visca::kSyntaxError}, nowMs);
        return;
    }
    answerNow(std::move(body), nowMs);
}

bool Camera::answerValue(const visca::InquiryRow &row, Payload params, TimeMs nowMs,
                         std::vector<std::uint8_t> &body) const {
    if (row.code[1] == kCameraCategory) {
        const std::uint8_t index = params.empty() ? 0 : params[0];
        visca::appendAnswerValue(body, row, value(row.code[2], index));
        return true;
    }
    if (row.code == kPanTiltPosition) {
        const PanTiltPoint here = panTilt_.position(nowMs);
        visca::appendNibbles(body, static_cast<std::uint16_t>(here.pan), 4);
        visca::appendNibbles(body, static_cast<std::uint16_t>(here.tilt), 4);
        return true;
    }
    if (row.code == kImageRegister) {
        const auto reg = visca::readNibbles(params);
        if (!reg) return false;
        visca::appendNibbles(body, imageRegister(*reg).value_or(0), 2);
        return true;
    }
    const auto fixed = std::find_if(kFixedAnswers.begin(), kFixedAnswers.end(),
                                    [&row](const FixedAnswer &f) { return f.code == row.code; });
    if (fixed == kFixedAnswers.end()) return false;
    body.insert(body.end(), fixed->value.begin(), fixed->value.begin() + row.length);
    return true;
}

}  // namespace sim
