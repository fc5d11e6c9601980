/*
 * Keeps the recent messages of one link in entries_ and judges each reply against them. sent()
 * adds an entry, replied() marks it answered, and due() hands it out once for a resend and then
 * gives it up. Replies are matched by number until one carries a number not found in entries_;
 * that sets ownNumbers_, and repliedInOrder() then matches by order until reset(). After a report
 * of an abnormal number, refusedMessage() has to be asked before restartNumbers(), which empties
 * entries_.
 */
#include "visca/ip_sequence.h"

#include <algorithm>

namespace visca::ip {

// The strings are indexed by the enumerator's value, so they must stay in the order of Verdict.
const char *verdictName(Verdict verdict) {
    // clang-format off
    static const char *const kNames[] = {
        "first reply", "later reply", "out of order", "repeated", "unexpected",
    };
    // clang-format on
    return kNames[static_cast<int>(verdict)];
}

namespace {

// y0 5z FF with a socket z: a command's completion, never the first reply to a message.
bool isSocketCompletion(std::span<const std::uint8_t> payload) {
    // 90 51 FF passes; 90 50 FF does not, as its socket is 0.
    return payload.size() == 3 && (payload[1] & 0xF0) == 0x50 && (payload[1] & 0x0F) != 0;
}

bool samePayload(std::span<const std::uint8_t> payload, const Datagram &kept) {
    return std::equal(payload.begin(), payload.end(), kept.bytes.begin(),
                      kept.bytes.begin() + static_cast<long>(kept.size));
}

Datagram payloadOf(std::span<const std::uint8_t> payload) {
    Datagram kept;
    // A longer payload is cut to the array's 24 bytes; the cut size then differs from the full
    // length, so such a reply is not found as a repeat.
    kept.size = std::min(payload.size(), kept.bytes.size());
    std::copy_n(payload.begin(), kept.size, kept.bytes.begin());
    return kept;
}

}  // namespace

void SequenceBook::reset() {
    restartNumbers();
    ownNumbers_ = false;
}

void SequenceBook::restartNumbers() {
    // sentCount_ may run on, since it is compared just with the values in ownReplies_, which are
    // dropped here.
    next_ = 0;
    entries_.clear();
    ownReplies_.clear();
}

void SequenceBook::sent(std::uint32_t sequence, const Datagram &datagram, std::int64_t nowMs,
                        bool afterReset) {
    // The oldest entry goes even if it is still unanswered, which bounds the book to 32 messages.
    if (entries_.size() >= kRemembered) entries_.pop_front();
    Entry entry;
    entry.sequence = sequence;
    entry.datagram = datagram;
    entry.sentMs = nowMs;
    entry.afterReset = afterReset;
    entries_.push_back(std::move(entry));
    ++sentCount_;
}

SequenceBook::Entry *SequenceBook::find(std::uint32_t sequence, std::size_t &index) {
    // Searched from the newest, so if a number occurs twice the later message gets the reply.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].sequence != sequence) continue;
        index = i;
        return &entries_[i];
    }
    return nullptr;
}

bool SequenceBook::seen(const Entry &entry, std::span<const std::uint8_t> payload) {
    return std::any_of(entry.replies.begin(), entry.replies.end(), [&](const Datagram &r) {
        return r.size == payload.size() && samePayload(payload, r);
    });
}

Verdict SequenceBook::replied(std::uint32_t sequence, std::span<const std::uint8_t> payload) {
    std::size_t index = 0;
    Entry *entry = ownNumbers_ ? nullptr : find(sequence, index);
    if (entry == nullptr) {
        ownNumbers_ = true;
        return repliedInOrder(sequence, payload);
    }
    if (payload.size() <= kMaxPayloadBytes && seen(*entry, payload)) return Verdict::Repeated;
    if (payload.size() <= kMaxPayloadBytes && entry->replies.size() < kRepliesKept) {
        Datagram kept;
        std::copy(payload.begin(), payload.end(), kept.bytes.begin());
        kept.size = payload.size();
        entry->replies.push_back(kept);
    }
    if (entry->answered) return Verdict::Later;
    entry->answered = true;
    // With 5 and 6 sent and 6 answered first, the reply to 5 finds an answered entry behind its
    // index and is OutOfOrder.
    const bool laterAnswered =
        std::any_of(entries_.begin() + static_cast<long>(index) + 1, entries_.end(),
                    [](const Entry &e) { return e.answered; });
    return laterAnswered ? Verdict::OutOfOrder : Verdict::First;
}

Verdict SequenceBook::repliedInOrder(std::uint32_t sequence,
                                     std::span<const std::uint8_t> payload) {
    const bool repeated =
        std::any_of(ownReplies_.begin(), ownReplies_.end(), [&](const OwnReply &r) {
            // sentCount_ is part of the match because an equal reply after another send may answer
            // that new message, as when two commands are both acknowledged by 90 41 FF.
            return r.sequence == sequence && r.sentBefore == sentCount_ &&
                   r.payload.size == payload.size() && samePayload(payload, r.payload);
        });
    if (repeated) return Verdict::Repeated;
    if (ownReplies_.size() >= kRemembered) ownReplies_.pop_front();
    ownReplies_.push_back({sequence, payloadOf(payload), sentCount_});
    // Returns before the search, so that a completion does not use up a message still waiting for
    // its acknowledge.
    if (isSocketCompletion(payload)) return Verdict::Later;
    const auto waiting = std::find_if(entries_.begin(), entries_.end(),
                                      [](const Entry &e) { return !e.answered && !e.timedOut; });
    if (waiting == entries_.end()) return Verdict::Later;
    waiting->answered = true;
    return Verdict::First;
}

std::optional<Datagram> SequenceBook::refusedMessage(std::uint32_t sequence) {
    std::size_t index = 0;
    const Entry *entry = ownNumbers_ ? nullptr : find(sequence, index);
    if (entry == nullptr || entry->answered) {
        const auto newest = std::find_if(entries_.rbegin(), entries_.rend(),
                                         [](const Entry &e) { return !e.answered; });
        entry = newest == entries_.rend() ? nullptr : &*newest;
    }
    // A message already sent again after a reset is not offered once more, which could otherwise
    // go round between refusal and reset without end.
    if (entry == nullptr || entry->afterReset) return std::nullopt;
    return entry->datagram;
}

void SequenceBook::due(std::int64_t nowMs, int timeoutMs, std::vector<Due> &out) {
    for (Entry &e : entries_) {
        if (e.answered || e.timedOut || nowMs - e.sentMs < timeoutMs) continue;
        const bool resend = e.sends == 1;
        // With a time-out of 300, a message sent at 1000 is resent at 1300, where sentMs restarts,
        // and times out at 1600.
        if (resend) {
            e.sends = 2;
            e.sentMs = nowMs;
        } else {
            e.timedOut = true;
        }
        out.push_back(Due{e.sequence, resend, &e.datagram});
    }
}

std::optional<std::int64_t> SequenceBook::nextDeadline(int timeoutMs) const {
    std::optional<std::int64_t> next;
    // The whole book is scanned, because a resend moves sentMs and the oldest entry need not fall
    // due first.
    for (const Entry &e : entries_) {
        if (e.answered || e.timedOut) continue;
        const std::int64_t at = e.sentMs + timeoutMs;
        if (!next || at < *next) next = at;
    }
    return next;
}

std::size_t SequenceBook::waiting() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const Entry &e) { return !e.answered && !e.timedOut; }));
}

}  // namespace visca::ip
