// Recognition of camera replies in their hexadecimal text.
//
// Every received byte becomes three characters, two upper-case hex digits and a blank,
// so byte k of a reply that starts at character i sits at i + 3k. Replies recognised,
// for camera a (header digit 8 + a), in this order at each start position:
//   1  y0 4z FF y0 5z FF   acknowledge followed by completion        N = 18
//   2  y0 4z FF            acknowledge alone (nothing after)         N = 8
//   3  y0 5z FF            completion alone (nothing after)          N = 8
//   4  y0 6z ee FF         error 01, or ee low digit 2..5             N = 11
//   5  y0 6z 41 FF         command not executable                    N = 11
//   6  88 30 0w FF         address-set reply, whatever the address    N = 11
//   7  y0 5z ... FF        completion with data, FF at byte 3, 4, 6..12 or 15
// The first N characters of the accumulated text are then the recognised reply.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kReplyTextSize = 100;
constexpr int kReplyBufSize = 32;

// The raw reply collector a waiter arms: bytes are stored until a message that answers
// a command or the address set ends with FF; any other message (completion, inquiry
// answer, garbage) is dropped and collecting starts again. Messages that close it:
//   y0 41 FF, y0 42 FF   acknowledge, socket 1 or 2
//   y0 6z ee FF          error (ee: 01 message length, 02 syntax, 03 buffer full,
//                        04 cancelled, 05 no socket, 41 not executable; other ee are
//                        no VISCA error and are dropped)
//   88 30 0w FF          address-set reply
struct ReplyCollector {
    uint8_t &flag;
    uint8_t &index;
    uint8_t *buffer;  // kReplyBufSize bytes
};
void collectReplyByte(ReplyCollector collector, uint8_t byte);

// The accumulated reply text and the record of the last recognised reply.
struct ReplyText {
    char *text;  // kReplyTextSize characters, NUL after its end
    int &length;
    char *lastReply;  // kReplyTextSize characters
    int &recognised;
};

// Length N of the reply recognised at start position i of `text` (characters at or
// past `length` read as NUL), or 0.
int replyAt(const char *text, int length, int i, int address);

// Appends the text of one read and scans it; returns N of the recognised reply, 0 when
// nothing was recognised, -1 when the text overflowed and was discarded.
int acceptReplyText(ReplyText state, const char *readText, size_t readLength, int address);

// "%02X " for each byte; returns the characters written (3 per byte).
size_t hexText(const uint8_t *bytes, size_t count, char *out);
