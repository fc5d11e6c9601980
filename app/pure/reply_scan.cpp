/*
 * Judges incoming camera bytes in two independent ways, both on state the caller owns.
 * collectReplyByte takes raw bytes one at a time and disarms itself at a message that ends a wait.
 * acceptReplyText appends text in the form hexText makes, tries replyAt at each start position and
 * clears the text once a reply is found, so a reply split over several reads is still recognised.
 */
#include "app/pure/reply_scan.h"

#include <cstring>

#include "visca/header.h"
#include "visca/replies.h"

namespace {

struct View {
    const char *text;
    int length;
    int start;
    // Positions outside the text read as NUL, so an incomplete reply fails to match, and at(9) ==
    // '\0' in replyAt means that nothing follows the third byte.
    char at(int k) const {
        int p = start + k;
        return p >= 0 && p < length ? text[p] : '\0';
    }
    char high(int byte) const { return at(3 * byte); }
    char low(int byte) const { return at(3 * byte + 1); }
    bool isFF(int byte) const { return high(byte) == 'F' && low(byte) == 'F'; }
    bool is(int byte, char h, char l) const { return high(byte) == h && low(byte) == l; }
};

// Address 1 gives '9' and 7 gives 'F'; from 8 on the sum passes 15 and the result is a character
// that hexadecimal text cannot contain.
char headerDigit(int address) {
    int v = 8 + address;
    return v >= 0 && v <= 15 ? "0123456789ABCDEF"[v] : '\x01';
}

// The data-carrying completion ends with FF at one of these bytes.
constexpr int kDataEnds[] = {3, 4, 6, 7, 8, 9, 10, 11, 12, 15};

// The earliest listed FF wins: at byte 3 its digits are characters 9 and 10, so the length is 11,
// without the trailing blank.
int completionWithData(const View &v) {
    for (int end : kDataEnds)
        if (v.isFF(end)) return 3 * end + 2;
    return 0;
}

bool isErrorCode(const View &v) {
    char l = v.low(2);
    return v.is(2, '0', '1') || l == '2' || l == '3' || l == '4' || l == '5';
}

}  // namespace

namespace {

// The acknowledges of sockets 1 and 2 and the address-set reply.
constexpr uint8_t kClosingKinds[] = {visca::acknowledgeByte(1), visca::acknowledgeByte(2),
                                     visca::kAddressSetByte};
constexpr int kErrorLength = 4;  // y0 6z ee FF

// An error reply whose code is one of the error table's.
bool isError(const uint8_t *buffer, int index) {
    if ((buffer[1] & 0xF0) != visca::errorByte(0) || index != kErrorLength) return false;
    return visca::errorName(buffer[2]) != nullptr;
}

// Called at an FF stored at position index - 1. Position 1 belongs to this message only
// once two bytes are stored; a lone FF would otherwise be judged by the second byte of
// an earlier message.
bool closesTheWait(const uint8_t *buffer, int index) {
    if (index < 2) return false;
    for (uint8_t kind : kClosingKinds)
        if (buffer[1] == kind) return true;
    return isError(buffer, index);
}

}  // namespace

void collectReplyByte(ReplyCollector c, uint8_t byte) {
    if (c.flag == 0) return;
    if (c.index < kReplyBufSize) c.buffer[c.index] = byte;
    if (c.index < kReplyBufSize) ++c.index;
    if (byte != visca::kTerminator) return;
    // 90 41 FF clears flag and leaves index at 3 with the bytes in place; 90 51 FF only rewinds
    // index, and collecting goes on.
    if (closesTheWait(c.buffer, c.index))
        c.flag = 0;
    else
        c.index = 0;
}

int replyAt(const char *text, int length, int i, int address) {
    View v{text, length, i};
    bool mine = v.at(0) == headerDigit(address);
    // Each rule needs both digits of an FF, so a start in the middle of a byte cannot match: the
    // second F would fall on a blank.
    if (mine && v.high(1) == '4' && v.isFF(2) && v.high(4) == '5' && v.isFF(5)) return 18;
    if (mine && v.high(1) == '4' && v.isFF(2) && v.at(9) == '\0') return 8;
    if (mine && v.high(1) == '5' && v.isFF(2) && v.at(9) == '\0') return 8;
    if (mine && v.high(1) == '6' && isErrorCode(v) && v.isFF(3)) return 11;
    if (mine && v.high(1) == '6' && v.is(2, '4', '1') && v.isFF(3)) return 11;
    if (v.at(0) == '8' && v.at(1) == '8' && v.high(1) == '3' && v.isFF(3)) return 11;
    if (mine && v.high(1) == '5') return completionWithData(v);
    return 0;
}

int acceptReplyText(ReplyText s, const char *readText, size_t readLength, int address) {
    // The >= keeps one character for the NUL: 33 bytes (99 characters) fit, 34 do not, and the
    // overflowing read is discarded with the older text.
    if (static_cast<size_t>(s.length) + readLength >= static_cast<size_t>(kReplyTextSize)) {
        std::memset(s.text, 0, kReplyTextSize);
        s.length = 0;
        return -1;
    }
    std::memcpy(s.text + s.length, readText, readLength);
    s.length += static_cast<int>(readLength);
    s.text[s.length] = '\0';
    for (int i = 0; i < s.length; ++i) {
        int n = replyAt(s.text, s.length, i, address);
        if (n == 0) continue;
        std::memcpy(s.lastReply, s.text, static_cast<size_t>(n));
        std::memset(s.text, 0, kReplyTextSize);
        s.length = 0;
        ++s.recognised;
        return n;
    }
    return 0;
}

size_t hexText(const uint8_t *bytes, size_t count, char *out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (size_t k = 0; k < count; ++k) {
        out[3 * k] = kDigits[bytes[k] >> 4];
        out[3 * k + 1] = kDigits[bytes[k] & 0xF];
        out[3 * k + 2] = ' ';
    }
    return 3 * count;
}
