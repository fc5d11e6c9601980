#include "burnin/command_watch.h"

#include "visca/header.h"
#include "visca/replies.h"
#include "visca/text.h"

namespace burnin {

namespace {

constexpr std::size_t kMaxGotText = 96;  // what a failure record keeps of the replies

bool isErrorKind(std::uint8_t kind) {
    return (kind & 0xF0) == visca::errorByte(0);
}

bool isAcknowledgeKind(std::uint8_t kind) {
    return kind == visca::acknowledgeByte(1) || kind == visca::acknowledgeByte(2);
}

// The camera whose reply stands inside a garbled message (C3 A0 41 FF: camera 2): the last
// reply header followed by a reply kind (4z, 5z, 6z); 0 when there is none.
int embeddedSender(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = bytes.size() >= 3 ? bytes.size() - 3 : 0; i >= 1; --i) {
        const std::uint8_t header = bytes[i], kind = bytes[i + 1] & 0xF0;
        const bool isReplyHeader = (header & 0x8F) == 0x80 && visca::replySender(header) >= 1;
        if (isReplyHeader && kind >= 0x40 && kind <= 0x60) return visca::replySender(header);
    }
    return 0;
}

std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string text;
    visca::appendBytes(text, bytes);
    return text;
}

std::string errorText(std::span<const std::uint8_t> collected, int code) {
    const char *name = visca::errorShortName(static_cast<std::uint8_t>(code));
    return "got " + hexOf(collected) + " (" + (name ? name : "unknown error") + ")";
}

}  // namespace

CommandWatch::CommandWatch(std::vector<results::Tally> &tallies, std::int64_t budgetUs)
    : tallies_(tallies), pending_(tallies.size()), budgetUs_(budgetUs) {}

results::Tally *CommandWatch::tally(int address) {
    if (address < 1 || address > static_cast<int>(tallies_.size())) return nullptr;
    return &tallies_[static_cast<std::size_t>(address - 1)];
}

CommandWatch::Pending *CommandWatch::pending(int address) {
    if (address < 1 || address > static_cast<int>(pending_.size())) return nullptr;
    return &pending_[static_cast<std::size_t>(address - 1)];
}

void CommandWatch::sent(int address, std::span<const std::uint8_t> frame, std::int64_t nowUs) {
    Pending *p = pending(address);
    if (!p) return;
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
    const bool strayBefore = droppedBytes > dropped_;
    dropped_ = droppedBytes;
    if (record.kind == feed::Kind::Other) {
        const int sender = embeddedSender(record.bytes);
        Pending *p = pending(sender != 0 ? sender : waiting_);
        if (p && p->open) {
            p->garbled = true;
            note(*p, record.bytes);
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
            note(p, record.bytes);
            if (p.deferred) judge(camera, nowUs);
            return;
        case feed::Kind::Completion:
            if (p.completed) return;
            p.completed = true;
            note(p, record.bytes);
            tally(camera)->completed(nowUs, nowUs - p.sentUs);
            return;
        case feed::Kind::Error:
            if (p.errorCode >= 0 || record.bytes.size() < 3) return;
            p.errorCode = record.bytes[2];
            note(p, record.bytes);
            // An error after the acknowledge: the command was taken and then failed.
            if (p.acked || p.judged)
                tally(camera)->errorReply(
                    nowUs, p.errorCode,
                    failureRecord(p, errorText(record.bytes, p.errorCode).c_str()));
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
            tally(address)->errorReply(
                nowUs, p->errorCode, failureRecord(*p, errorText(collected, p->errorCode).c_str()));
            return;
        }
        if (!isAcknowledgeKind(collected[1])) return;
        if (!p->acked) p->ackUs = nowUs;
        p->acked = true;
        tally(address)->acknowledged(p->ackUs, p->ackUs - p->sentUs);
        return;
    }
    if (end == WaitEnd::Closed && !collected.empty() && !p->garbled) {
        const int other = visca::replySender(collected[0]);
        const Pending *q = other != address ? pending(other) : nullptr;
        if (q && q->open && q->judged && !q->acked) {
            // Another camera's late acknowledge closed the wait; this camera's own reply
            // decides when it comes.
            p->deferred = true;
            if (p->acked || p->errorCode >= 0) judge(address, nowUs);
            return;
        }
        p->judged = true;
        tally(address)->wrongAddress(nowUs, failureRecord(*p, ("got " + hexOf(collected)).c_str()));
        return;
    }
    judge(address, nowUs);
}

void CommandWatch::judge(int address, std::int64_t nowUs) {
    Pending &p = *pending(address);
    results::Tally &t = *tally(address);
    p.judged = true;
    const std::string got = p.got.empty() ? "nothing" : "got " + p.got;
    if (p.errorCode >= 0) {
        t.errorReply(nowUs, p.errorCode, failureRecord(p, got.c_str()));
    } else if (p.garbled) {
        t.garbage(nowUs, failureRecord(p, (got + ", with stray bytes").c_str()));
    } else if (p.acked && p.ackUs - p.sentUs <= budgetUs_) {
        t.acknowledged(p.ackUs, p.ackUs - p.sentUs);
    } else if (p.completed) {
        t.missingAck(nowUs, failureRecord(p, (got + ", completion without acknowledge").c_str()));
    } else {
        t.timedOut(nowUs, failureRecord(p, (got + " within the reply budget").c_str()));
    }
}

void CommandWatch::finish(std::int64_t nowUs) {
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].open && !pending_[i].judged) judge(static_cast<int>(i) + 1, nowUs);
}

void CommandWatch::note(Pending &p, std::span<const std::uint8_t> bytes) {
    if (p.got.size() >= kMaxGotText) return;
    if (!p.got.empty()) p.got += ", ";
    p.got += hexOf(bytes);
}

std::string CommandWatch::failureRecord(const Pending &p, const char *tail) const {
    return "sent " + p.frame + "; " + tail;
}

}  // namespace burnin
