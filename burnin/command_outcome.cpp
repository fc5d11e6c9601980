/*
 * Turns the replies to one command into text for failure records and into a verdict for a tally.
 * note() gathers the reply bytes as they come, and tell() joins them to the sent frame through
 * failureRecord(). The embedded-reply functions recover the sender from a message with stray bytes
 * in front.
 */
#include "burnin/command_outcome.h"

#include "visca/header.h"
#include "visca/replies.h"
#include "visca/text.h"

namespace burnin {

namespace {

constexpr std::size_t kMaxGotText = 96;  // what a failure record keeps of the replies

}  // namespace

std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string text;
    visca::appendBytes(text, bytes);
    return text;
}

std::string errorText(std::span<const std::uint8_t> collected, int code) {
    const char *name = visca::errorShortName(static_cast<std::uint8_t>(code));
    return "got " + hexOf(collected) + " (" + (name ? name : "unknown error") + ")";
}

std::size_t embeddedReplyAt(std::span<const std::uint8_t> bytes) {
    // Goes backwards so that the last match wins, from the last place a 3-byte reply fits: in C3
    // A0 41 FF that is 1. Index 0 is never tried, which leaves 0 free to mean "none".
    for (std::size_t i = bytes.size() >= 3 ? bytes.size() - 3 : 0; i >= 1; --i) {
        const std::uint8_t header = bytes[i], kind = bytes[i + 1] & 0xF0;
        const bool isReplyHeader = (header & 0x8F) == 0x80 && visca::replySender(header) >= 1;
        if (isReplyHeader && kind >= 0x40 && kind <= 0x60) return i;
    }
    return 0;
}

int embeddedSender(std::span<const std::uint8_t> bytes) {
    const std::size_t at = embeddedReplyAt(bytes);
    return at == 0 ? 0 : visca::replySender(bytes[at]);
}

void CommandOutcome::note(std::span<const std::uint8_t> bytes) {
    // Tested before appending, so a reply is kept whole and the text may end past the limit.
    if (got.size() >= kMaxGotText) return;
    if (!got.empty()) got += ", ";
    got += hexOf(bytes);
}

std::string CommandOutcome::failureRecord(const std::string &tail) const {
    return "sent " + frame + "; " + tail;
}

void CommandOutcome::tell(results::Tally &t, std::int64_t budgetUs, std::int64_t nowUs) const {
    const std::string gotText = got.empty() ? "nothing" : "got " + got;
    // The order is the ranking: an error beats stray bytes, and those beat an acknowledge. With a
    // 20,000 us budget, an acknowledge after 25,000 us and no completion ends as a time-out.
    if (errorCode >= 0) {
        const char *name = visca::errorShortName(static_cast<std::uint8_t>(errorCode));
        t.errorReply(nowUs, errorCode,
                     failureRecord(gotText + " (" + (name ? name : "unknown error") + ")"));
    } else if (garbled) {
        t.garbage(nowUs, failureRecord(gotText + ", with stray bytes"));
    } else if (acked && ackUs - sentUs <= budgetUs) {
        t.acknowledged(ackUs, ackUs - sentUs);
    } else if (completed) {
        t.missingAck(nowUs, failureRecord(gotText + ", completion without acknowledge"));
    } else {
        t.timedOut(nowUs, failureRecord(gotText + " within the reply budget"));
    }
}

}  // namespace burnin
