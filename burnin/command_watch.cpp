/*
 * Follows the latest command sent to each camera and reports what became of it to that camera's
 * tally. sent() opens the record, received() adds replies from the feed, waitEnded() gives the
 * verdict when the sender's wait is over, and finish() judges what is still open. The `judged`
 * flag, shared by all of them, keeps a command from being judged twice, while completions and late
 * errors are still counted after it is set.
 */
#include "burnin/command_watch.h"

#include "visca/header.h"
#include "visca/replies.h"

namespace burnin {

namespace {

bool isErrorKind(std::uint8_t kind) {
    return (kind & 0xF0) == visca::errorByte(0);
}

bool isAcknowledgeKind(std::uint8_t kind) {
    return kind == visca::acknowledgeByte(1) || kind == visca::acknowledgeByte(2);
}

}  // namespace

// One pending slot per tally, so an address that pending() accepts is valid for tally() too; the
// code relies on this when it uses tally() without a null check.
CommandWatch::CommandWatch(std::span<results::Tally> tallies, std::int64_t budgetUs)
    : tallies_(tallies), pending_(tallies.size()), budgetUs_(budgetUs) {}

results::Tally *CommandWatch::tally(int address) {
    if (address < 1 || address > static_cast<int>(tallies_.size())) return nullptr;
    return &tallies_[static_cast<std::size_t>(address - 1)];
}

// Addresses count from 1. Address 0, used for "no camera", gives null like any other outside the
// chain.
CommandWatch::Pending *CommandWatch::pending(int address) {
    if (address < 1 || address > static_cast<int>(pending_.size())) return nullptr;
    return &pending_[static_cast<std::size_t>(address - 1)];
}

void CommandWatch::sent(int address, std::span<const std::uint8_t> frame, std::int64_t nowUs) {
    Pending *p = pending(address);
    if (!p) return;
    // The slot is about to be overwritten, so a command still without a verdict, such as a
    // deferred one, gets it now.
    if (p->open && !p->judged) judge(address, nowUs);
    *p = Pending{};
    p->open = true;
    p->sentUs = nowUs;
    p->frame = hexOf(frame);
    tally(address)->sent(nowUs);
    waiting_ = address;
}

void CommandWatch::received(const feed::Record &record, std::uint64_t droppedBytes,
                            std::int64_t nowUs) {
    if (record.direction != visca::Direction::FromCamera) return;
    // droppedBytes is a running total: growth since the last reply means stray bytes came in
    // between. Storing it at once charges that growth to one reply only.
    const bool strayBefore = droppedBytes > dropped_;
    dropped_ = droppedBytes;
    if (record.kind == feed::Kind::Other) {
        const int sender = embeddedSender(record.bytes);
        // Charged to the camera whose reply can be made out in the bytes, otherwise to the one
        // being waited for.
        Pending *p = pending(sender != 0 ? sender : waiting_);
        if (p && p->open) {
            p->garbled = true;
            p->note(record.bytes);
        }
        return;
    }
    Pending *p = pending(record.camera);
    if (!p || !p->open) return;
    if (strayBefore) p->garbled = true;
    takeReply(record.camera, record, nowUs);
}

void CommandWatch::takeReply(int camera, const feed::Record &record, std::int64_t nowUs) {
    Pending &p = *pending(camera);
    switch (record.kind) {
        case feed::Kind::Acknowledge:
            // An acknowledge after the command was judged lost changes nothing.
            if (p.acked || p.judged) return;
            p.acked = true;
            p.ackUs = nowUs;
            p.note(record.bytes);
            // waitEnded() left this verdict open until the camera's own reply came, which is now.
            if (p.deferred) judge(camera, nowUs);
            return;
        case feed::Kind::Completion:
            if (p.completed) return;
            p.completed = true;
            p.note(record.bytes);
            // Counted as it arrives, whatever the verdict on the acknowledge.
            tally(camera)->completed(nowUs, nowUs - p.sentUs);
            return;
        case feed::Kind::Error:
            // Only the first error counts, and its code is the third byte, so a shorter record has
            // none to give. Before an acknowledge or verdict the code is just stored, for judge()
            // to report.
            if (p.errorCode >= 0 || record.bytes.size() < 3) return;
            p.errorCode = record.bytes[2];
            p.note(record.bytes);
            // An error after the acknowledge: the command was taken and then failed.
            if (p.acked || p.judged)
                tally(camera)->errorReply(nowUs, p.errorCode,
                                          p.failureRecord(errorText(record.bytes, p.errorCode)));
            return;
        default:
            return;
    }
}

void CommandWatch::waitEnded(int address, WaitEnd end, std::span<const std::uint8_t> collected,
                             std::int64_t nowUs) {
    waiting_ = 0;
    Pending *p = pending(address);
    if (!p || !p->open || p->judged) return;
    if (end == WaitEnd::Ended) {
        p->judged = true;  // quit or a lost port: no verdict on this command
        return;
    }
    if (end == WaitEnd::Closed && collected.size() >= 3 &&
        collected[0] == visca::replyHeader(address)) {
        p->judged = true;
        if (isErrorKind(collected[1])) {
            p->errorCode = collected[2];
            tally(address)->errorReply(nowUs, p->errorCode,
                                       p->failureRecord(errorText(collected, p->errorCode)));
            return;
        }
        if (!isAcknowledgeKind(collected[1])) return;
        // If received() has already seen the acknowledge, its earlier time stands; otherwise the
        // end of the wait serves as the arrival time.
        if (!p->acked) p->ackUs = nowUs;
        p->acked = true;
        tally(address)->acknowledged(p->ackUs, p->ackUs - p->sentUs);
        return;
    }
    if (end == WaitEnd::Closed && !collected.empty() && !p->garbled) {
        const int other = visca::replySender(collected[0]);
        const Pending *q = other != address ? pending(other) : nullptr;
        // Camera 1 was judged lost, then 90 41 FF ends the wait for camera 2: that is camera 1
        // answering late, not camera 2 answering under a wrong address.
        if (q && q->open && q->judged && !q->acked) {
            // Another camera's late acknowledge closed the wait; this camera's own reply
            // decides when it comes.
            p->deferred = true;
            // The camera's own reply may have come through received() before the wait ended; then
            // nothing is left to wait for.
            if (p->acked || p->errorCode >= 0) judge(address, nowUs);
            return;
        }
        p->judged = true;
        tally(address)->wrongAddress(nowUs, p->failureRecord("got " + hexOf(collected)));
        return;
    }
    // What remains, such as a wait that ran out or a garbled reply, is decided by tell() from the
    // flags gathered so far.
    judge(address, nowUs);
}

void CommandWatch::judge(int address, std::int64_t nowUs) {
    Pending &p = *pending(address);
    p.judged = true;
    p.tell(*tally(address), budgetUs_, nowUs);
}

// Call it when no more replies are expected: deferred commands and those whose wait never ended
// get their verdict here.
void CommandWatch::finish(std::int64_t nowUs) {
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].open && !pending_[i].judged) judge(static_cast<int>(i) + 1, nowUs);
}

}  // namespace burnin
