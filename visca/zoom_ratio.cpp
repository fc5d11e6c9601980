#include "visca/zoom_ratio.h"

#include <array>

#include "visca/text.h"

namespace visca {
namespace {

constexpr std::array<std::uint16_t, 20> kOptical = {
    0x0000, 0x1851, 0x22BE, 0x28F6, 0x2D45, 0x3086, 0x3320, 0x3549, 0x371E, 0x38B3,
    0x3A12, 0x3B42, 0x3C47, 0x3D25, 0x3DDF, 0x3E7B, 0x3EFB, 0x3F64, 0x3FBA, 0x4000,
};

constexpr std::array<std::uint8_t, 12> kDigital = {
    0x00, 0x80, 0xAA, 0xC0, 0xCC, 0xD5, 0xDB, 0xE0, 0xE3, 0xE6, 0xE8, 0xEB,
};

// Ratio in tenths, interpolated between the rows around `position`; true when exact.
template <typename Table>
bool tenthsOf(const Table &table, unsigned position, unsigned &tenths) {
    for (std::size_t k = 1; k < table.size(); ++k) {
        if (position > table[k]) continue;
        const unsigned low = table[k - 1];
        const unsigned span = table[k] - low;
        const unsigned part = (10 * (position - low) + span / 2) / span;
        tenths = static_cast<unsigned>(10 * k) + part;
        return position == low || position == table[k];
    }
    tenths = static_cast<unsigned>(10 * table.size());
    return position == table.back();
}

void appendRatio(std::string &out, unsigned tenths, bool exact) {
    out += exact ? " (\xC3\x97" : " (about \xC3\x97";  // ×
    appendDecimal(out, tenths / 10);
    if (!exact) {
        out.push_back('.');
        appendDecimal(out, tenths % 10);
    }
    out.push_back(')');
}

}  // namespace

std::span<const std::uint16_t> opticalZoomPositions() {
    return kOptical;
}

std::span<const std::uint8_t> digitalZoomPositions() {
    return kDigital;
}

void appendZoomRatio(std::string &out, unsigned position) {
    if (position > kOptical.back()) {
        out += " (digital zoom)";
        return;
    }
    unsigned tenths = 0;
    tenthsOf(kOptical, position, tenths);
    appendRatio(out, tenths, false);
}

void appendDigitalZoomRatio(std::string &out, unsigned position) {
    if (position > kDigital.back()) {
        out +=
            " (beyond \xC3\x97"
            "12)";
        return;
    }
    unsigned tenths = 0;
    const bool exact = tenthsOf(kDigital, position, tenths);
    appendRatio(out, tenths, exact && tenths % 10 == 0);
}

}  // namespace visca
