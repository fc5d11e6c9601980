#include "visca/ip_sequence.h"

#include <algorithm>

namespace visca::ip {

const char *verdictName(Verdict verdict) {
    // clang-format off
    static const char *const kNames[] = {
        "first reply", "later reply", "out of order", "repeated", "unexpected",
    };
    // clang-format on
    return kNames[static_cast<int>(verdict)];
}

void SequenceBook::reset() {
    next_ = 0;
    entries_.clear();
}

void SequenceBook::sent(std::uint32_t sequence, const Datagram &datagram, std::int64_t nowMs) {
    if (entries_.size() >= kRemembered) entries_.pop_front();
    Entry entry;
    entry.sequence = sequence;
    entry.datagram = datagram;
    entry.sentMs = nowMs;
    entries_.push_back(std::move(entry));
}

SequenceBook::Entry *SequenceBook::find(std::uint32_t sequence, std::size_t &index) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].sequence != sequence) continue;
        index = i;
        return &entries_[i];
    }
    return nullptr;
}

bool SequenceBook::seen(const Entry &entry, std::span<const std::uint8_t> payload) {
    return std::any_of(entry.replies.begin(), entry.replies.end(), [&](const Datagram &r) {
        return std::equal(payload.begin(), payload.end(), r.bytes.begin(),
                          r.bytes.begin() + static_cast<long>(r.size));
    });
}

Verdict SequenceBook::replied(std::uint32_t sequence, std::span<const std::uint8_t> payload) {
    std::size_t index = 0;
    Entry *entry = find(sequence, index);
    if (entry == nullptr) return Verdict::Unexpected;
    if (payload.size() <= kMaxPayloadBytes && seen(*entry, payload)) return Verdict::Repeated;
    if (payload.size() <= kMaxPayloadBytes && entry->replies.size() < kRepliesKept) {
        Datagram kept;
        std::copy(payload.begin(), payload.end(), kept.bytes.begin());
        kept.size = payload.size();
        entry->replies.push_back(kept);
    }
    if (entry->answered) return Verdict::Later;
    entry->answered = true;
    const bool laterAnswered =
        std::any_of(entries_.begin() + static_cast<long>(index) + 1, entries_.end(),
                    [](const Entry &e) { return e.answered; });
    return laterAnswered ? Verdict::OutOfOrder : Verdict::First;
}

void SequenceBook::due(std::int64_t nowMs, int timeoutMs, std::vector<Due> &out) {
    for (Entry &e : entries_) {
        if (e.answered || e.timedOut || nowMs - e.sentMs < timeoutMs) continue;
        const bool resend = e.sends == 1;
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
