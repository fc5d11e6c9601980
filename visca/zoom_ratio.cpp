/*
 * Turns zoom positions into ratio text by linear interpolation between table rows. Both append
 * functions first answer positions past the table's end with fixed text, then pass the rest
 * through tenthsOf and appendRatio.
 */
#include "visca/zoom_ratio.h"

#include <array>

#include "visca/text.h"

namespace visca {
namespace {

constexpr const auto &kOptical = kOpticalZoomPositions;
constexpr const auto &kDigital = kDigitalZoomPositions;

// Ratio in tenths, interpolated between the rows around `position`; true when exact.
template <typename Table>
bool tenthsOf(const Table &table, unsigned position, unsigned &tenths) {
    for (std::size_t k = 1; k < table.size(); ++k) {
        if (position > table[k]) continue;
        const unsigned low = table[k - 1];
        const unsigned span = table[k] - low;
        // Adding span / 2 rounds to the nearest tenth. Digital 0xC6 lies between 0xC0 (×4) and
        // 0xCC (×5): (10 * 6 + 6) / 12 = 5, so tenths is 45.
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
    // Never shown as exact, so even the wide end reads "about ×1.0".
    appendRatio(out, tenths, false);
}

void appendDigitalZoomRatio(std::string &out, unsigned position) {
    if (position > kDigital.back()) {
        // The literal is split because a hex escape takes every hex digit after it: unsplit, \x97
        // would swallow the 12.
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
