/*
 * Finds the table row of an inquiry and converts answer values between numbers, line bytes and
 * text. The row drives the conversion: shapeFits holds an answer against the row's shape and
 * length, and only bytes that pass reach appendMeaning or become a number in readAnswerValue. The
 * lookups scan kInquiryRows from the top and return pointers into that static table, so callers do
 * not own them.
 */
#include "visca/inquiries.h"

#include <algorithm>

#include "visca/inquiry_table.h"
#include "visca/nibbles.h"
#include "visca/text.h"
#include "visca/zoom_ratio.h"

namespace visca {
namespace {

// The length is tested first, so bytes[0] exists for a OneByte row. Bytes rows take any content of
// the right length.
bool shapeFits(const InquiryRow &row, std::span<const std::uint8_t> bytes) {
    if (bytes.size() != row.length) return false;
    if (row.shape == Shape::OneByte) return bytes[0] < 0x80;
    if (row.shape == Shape::Nibbles) return readNibbles(bytes).has_value();
    return true;
}

void appendMeaning(std::string &out, const InquiryRow &row, std::span<const std::uint8_t> bytes) {
    const unsigned value = row.shape == Shape::Nibbles ? readNibbles(bytes).value_or(0) : bytes[0];
    switch (row.meaning) {
        case Meaning::Named:
            if (const char *name = nameOf(row.names, value)) {
                out += name;
                return;
            }
            break;
        case Meaning::ZoomPosition:
            appendHexValue(out, value, 4);
            appendZoomRatio(out, value);
            return;
        case Meaning::DigitalZoomPosition:
            appendHexValue(out, value, 4);
            appendDigitalZoomRatio(out, value);
            return;
        // Eight nibbles make one 32-bit number with pan in the upper half: 0x0123FFFE prints pan
        // 0x0123, tilt 0xFFFE, as raw bits without a sign.
        case Meaning::PanTiltPosition:
            out += "pan ";
            appendHexValue(out, value >> 16, 4);
            out += ", tilt ";
            appendHexValue(out, value & 0xFFFF, 4);
            return;
        case Meaning::MaxSpeed:
            out += "pan ";
            appendHexValue(out, bytes[0], 2);
            out += ", tilt ";
            appendHexValue(out, bytes[1], 2);
            return;
        // Reads up to bytes[6], so a row with this meaning needs a length of 7.
        case Meaning::Version:
            out += "vendor ";
            appendHexValue(out, static_cast<unsigned>(bytes[0] << 8 | bytes[1]), 4);
            out += ", model ";
            appendHexValue(out, static_cast<unsigned>(bytes[2] << 8 | bytes[3]), 4);
            out += ", ROM ";
            appendHexValue(out, static_cast<unsigned>(bytes[4] << 8 | bytes[5]), 4);
            out += ", sockets ";
            appendDecimal(out, bytes[6]);
            return;
        case Meaning::Value:
            break;
    }
    appendHexValue(out, value, row.shape == Shape::OneByte ? 2 : row.length);
}

}  // namespace

std::span<const InquiryRow> inquiryRows() {
    return kInquiryRows;
}

const InquiryRow *findInquiry(std::span<const std::uint8_t> payload) {
    // std::equal below reads three payload bytes without a check of its own, so shorter payloads
    // must leave here.
    if (payload.size() < 3) return nullptr;
    for (const InquiryRow &row : kInquiryRows) {
        // The size must match exactly: the register row has one index byte, so 09 04 24 05 finds
        // it and 09 04 24 alone does not.
        if (std::equal(row.code.begin(), row.code.end(), payload.begin()) &&
            payload.size() == row.code.size() + row.params) {
            return &row;
        }
    }
    return nullptr;
}

const InquiryRow *findCameraInquiry(std::uint8_t code) {
    // The family bytes keep other rows out: code 0x02 must find 09 04 02 and not the version row,
    // 09 00 02. Index bytes play no part here.
    for (const InquiryRow &row : kInquiryRows)
        if (row.code[0] == kInquiryFamily[0] && row.code[1] == kInquiryFamily[1] &&
            row.code[2] == code)
            return &row;
    return nullptr;
}

const InquiryRow *findInquiryByName(std::string_view name) {
    for (const InquiryRow &row : kInquiryRows)
        if (name == row.shortName) return &row;
    return nullptr;
}

void appendAnswerValue(std::vector<std::uint8_t> &out, const InquiryRow &row, int value) {
    if (row.shape == Shape::OneByte) {
        // Seven bits keep the byte within what shapeFits accepts and apart from the terminator FF:
        // 0x85 goes out as 05.
        out.push_back(static_cast<std::uint8_t>(value & 0x7F));
        return;
    }
    appendNibbles(out, static_cast<unsigned>(value), row.length);
}

std::optional<int> readAnswerValue(const InquiryRow &row, std::span<const std::uint8_t> bytes) {
    if (row.shape == Shape::Bytes || !shapeFits(row, bytes)) return std::nullopt;
    if (row.shape == Shape::OneByte) return bytes[0];
    // shapeFits has already read these nibbles with success, so the optional holds a value. An
    // eight-nibble answer with its top bit set comes out negative.
    return static_cast<int>(*readNibbles(bytes));
}

void appendAnswer(std::string &out, const InquiryRow &row, std::span<const std::uint8_t> bytes) {
    if (shapeFits(row, bytes)) {
        appendMeaning(out, row, bytes);
        return;
    }
    // Too few bytes count as truncated; too many, or the right number with a bad byte among them,
    // as out of shape.
    out += bytes.size() < row.length ? "truncated answer " : "answer out of shape ";
    appendBytes(out, bytes);
    out += " (expected ";
    appendDecimal(out, row.length);
    out += row.shape == Shape::Bytes     ? " bytes)"
           : row.shape == Shape::Nibbles ? " nibbles)"
                                         : " byte 0p)";
}

}  // namespace visca
