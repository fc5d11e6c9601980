/*
 * Keeps a queue of sent commands for each camera and matches the feed's replies to them, so
 * several commands may be outstanding at once. sent() files a command under its camera, and
 * received() gives a reply to the oldest command it fits. A command is judged once: by its first
 * reply, by a foreign header or when its budget runs out. There is no timer, so budgets are
 * checked only when sent() or received() calls expire(), and finish() judges whatever is left.
 */
#include "burnin/queued_watch.h"

#include <algorithm>

namespace burnin {

namespace {

bool awaitsFirstReply(const QueuedWatch::Queued &q, int) {
    return !q.acked && q.errorCode < 0 && !q.judged;
}
// A late acknowledge or error still belongs to the command it answers, judged or not.
bool withoutFirstReply(const QueuedWatch::Queued &q, int) {
    return !q.acked && q.errorCode < 0;
}
bool acknowledgedOn(const QueuedWatch::Queued &q, int socket) {
    return q.acked && !q.completed && q.socket == socket;
}
// Fits a completion whose acknowledge never came; a command already answered by an error is
// excluded.
bool completesUnacknowledged(const QueuedWatch::Queued &q, int) {
    return !q.acked && !q.completed && q.errorCode < 0;
}
bool failsAfterAcknowledge(const QueuedWatch::Queued &q, int socket) {
    return q.acked && !q.completed && q.errorCode < 0 && q.socket == socket;
}

}  // namespace

QueuedWatch::QueuedWatch(std::span<results::Tally> tallies, std::int64_t budgetUs)
    : tallies_(tallies), queues_(tallies.size()), budgetUs_(budgetUs) {}

// A place is an index into the tallies and queues, not an address; -1 means that no tally has this
// address.
int QueuedWatch::placeOf(int address) const {
    for (std::size_t i = 0; i < tallies_.size(); ++i)
        if (tallies_[i].unit().address == address) return static_cast<int>(i);
    return -1;
}

// Searches from the front, so the oldest fitting command gets the reply.
QueuedWatch::Queued *QueuedWatch::firstWhere(int place, bool (*wanted)(const Queued &, int),
                                             int socket) {
    for (Queued &q : queues_[static_cast<std::size_t>(place)])
        if (wanted(q, socket)) return &q;
    return nullptr;
}

// Applies to the commands sent from now on; each keeps the step it was sent in, even if its reply
// comes during a later one.
void QueuedWatch::setStep(std::int64_t value) {
    step_ = value;
    inStep_ = true;
}

void QueuedWatch::sent(int address, std::span<const std::uint8_t> frame, std::int64_t nowUs) {
    const int place = placeOf(address);
    if (place < 0) return;
    expire(nowUs);
    Queued q;
    q.sentUs = nowUs;
    q.frame = hexOf(frame);
    q.step = step_;
    q.inStep = inStep_;
    queues_[static_cast<std::size_t>(place)].push_back(std::move(q));
    tallies_[static_cast<std::size_t>(place)].sent(nowUs);
    if (inStep_) {
        // The step's tally is made at this camera's first command in the step; sending in the same
        // step again adds to it.
        const auto [at, made] =
            steps_.try_emplace({place, step_}, tallies_[static_cast<std::size_t>(place)].unit(),
                               tallies_[static_cast<std::size_t>(place)].rules());
        at->second.sent(nowUs);
    }
    lastSent_ = place;
}

// Callers check that the command is not yet judged; a second call would count it twice.
void QueuedWatch::judge(int place, Queued &q, std::int64_t nowUs) {
    q.judged = true;
    q.tell(tallies_[static_cast<std::size_t>(place)], budgetUs_, nowUs);
    if (!q.inStep) return;
    const auto found = steps_.find({place, q.step});
    if (found != steps_.end()) q.tell(found->second, budgetUs_, nowUs);
}

void QueuedWatch::received(const feed::Record &record, std::uint64_t droppedBytes,
                           std::int64_t nowUs) {
    if (record.direction != visca::Direction::FromCamera) return;
    // The dropped count is a running total, so growth since the last camera record means that
    // stray bytes came before this one.
    const bool stray = droppedBytes > dropped_;
    dropped_ = droppedBytes;
    // Overdue commands are judged before the reply is matched, so a late acknowledge cannot turn a
    // time-out into a success.
    expire(nowUs);
    if (record.kind == feed::Kind::Other) {
        const std::size_t at = embeddedReplyAt(record.bytes);
        if (at != 0) {
            const int place = placeOf(embeddedSender(record.bytes));
            const std::uint8_t kind = record.bytes[at + 1];
            constexpr feed::Kind kKinds[] = {feed::Kind::Acknowledge, feed::Kind::Completion,
                                             feed::Kind::Error};
            // The high nibble picks the kind and the low one is the socket: 0x41 gives index 0, an
            // acknowledge on socket 1. Only high nibbles 4 to 6 stay inside the table.
            if (place >= 0)
                takeReply(place, kKinds[((kind & 0xF0) >> 4) - 4], kind & 0x0F,
                          record.bytes.subspan(at), true, nowUs);
            settle(nowUs);
            return;
        }
        // Bytes with no reply in them name no sender, so they are charged to the camera last sent
        // to, on its oldest unanswered command.
        Queued *q = lastSent_ >= 0 ? firstWhere(lastSent_, awaitsFirstReply, 0) : nullptr;
        if (q) {
            q->garbled = true;
            q->note(record.bytes);
        }
        return;
    }
    if (record.camera == 0) return;  // the broadcasts name no camera
    const int place = placeOf(record.camera);
    if (place < 0) {
        wrongAddress(record, nowUs);
        return;
    }
    takeReply(place, record.kind, record.socket, record.bytes, stray, nowUs);
    settle(nowUs);
}

void QueuedWatch::takeReply(int place, feed::Kind kind, int socket,
                            std::span<const std::uint8_t> bytes, bool stray, std::int64_t nowUs) {
    results::Tally &tally = tallies_[static_cast<std::size_t>(place)];
    switch (kind) {
        case feed::Kind::Acknowledge:
            if (Queued *q = firstWhere(place, withoutFirstReply, 0)) {
                q->acked = true;
                q->ackUs = nowUs;
                q->socket = socket;
                q->garbled = q->garbled || stray;
                q->note(bytes);
                // A command judged earlier still takes its late acknowledge, which keeps it from
                // the next command, but is not counted again.
                if (!q->judged) judge(place, *q, nowUs);
            }
            return;
        case feed::Kind::Completion: {
            Queued *q = firstWhere(place, acknowledgedOn, socket);
            // With no acknowledged command on this socket, the completion goes to the oldest
            // unacknowledged one. That command stays unjudged until its first reply, its budget's
            // end or finish().
            if (!q) q = firstWhere(place, completesUnacknowledged, 0);
            if (!q) return;
            q->completed = true;
            q->note(bytes);
            // The time runs from the send, not from the acknowledge.
            tally.completed(nowUs, nowUs - q->sentUs);
            if (!q->inStep) return;
            const auto found = steps_.find({place, q->step});
            if (found != steps_.end()) found->second.completed(nowUs, nowUs - q->sentUs);
            return;
        }
        case feed::Kind::Error: {
            if (bytes.size() < 3) return;
            // An error reads y0 6z ee, so the third byte is the code: 90 60 02 FF gives 2.
            const int code = bytes[2];
            // An error on a socket the camera acknowledged: that command was taken and failed.
            if (Queued *q =
                    socket != 0 ? firstWhere(place, failsAfterAcknowledge, socket) : nullptr) {
                q->errorCode = code;
                q->note(bytes);
                // This command was judged at its acknowledge, so the later failure is told to the
                // tally directly, not through judge().
                tally.errorReply(nowUs, code, q->failureRecord(errorText(bytes, code)));
                return;
            }
            if (Queued *q = firstWhere(place, withoutFirstReply, 0)) {
                q->errorCode = code;
                q->note(bytes);
                if (!q->judged) judge(place, *q, nowUs);
            }
            return;
        }
        default:
            return;
    }
}

void QueuedWatch::wrongAddress(const feed::Record &record, std::int64_t nowUs) {
    if (lastSent_ < 0) return;
    Queued *q = firstWhere(lastSent_, awaitsFirstReply, 0);
    if (!q) return;
    // Marked as judged here, so expire() does not count the same command as a time-out too.
    q->judged = true;
    q->note(record.bytes);
    tallies_[static_cast<std::size_t>(lastSent_)].wrongAddress(
        nowUs, q->failureRecord("got " + hexOf(record.bytes)));
}

void QueuedWatch::expire(std::int64_t nowUs) {
    for (std::size_t place = 0; place < queues_.size(); ++place) {
        for (Queued &q : queues_[place]) {
            // A reply exactly at the budget is still in time: with 1000 us, a command sent at 0 is
            // judged from 1001 on.
            if (nowUs - q.sentUs <= budgetUs_) break;  // the queue is in the order sent
            if (!q.judged) judge(static_cast<int>(place), q, nowUs);
        }
    }
    settle(nowUs);
}

// A judged command leaves its queue once nothing more can come for it: its completion or
// error came, or twice its budget has passed (an acknowledge that late is taken by it, not
// by the command after it).
void QueuedWatch::settle(std::int64_t nowUs) {
    for (std::deque<Queued> &queue : queues_) {
        while (!queue.empty()) {
            const Queued &q = queue.front();
            const bool over = q.completed || q.errorCode >= 0 || nowUs - q.sentUs > 2 * budgetUs_;
            // Only the front may leave, so a finished command behind an open one waits, which
            // keeps the queue in sending order.
            if (!q.judged || !over) break;
            queue.pop_front();
        }
    }
}

void QueuedWatch::finish(std::int64_t nowUs) {
    for (std::size_t place = 0; place < queues_.size(); ++place) {
        for (Queued &q : queues_[place])
            if (!q.judged) judge(static_cast<int>(place), q, nowUs);
        queues_[place].clear();
    }
}

std::vector<results::StepResult> QueuedWatch::steps() const {
    std::vector<results::StepResult> out;
    for (const auto &[key, tally] : steps_) {
        // With no acknowledge timed, the median and the longest latency are both given as 0.
        const results::Counters &c = tally.counters();
        const results::LatencyStats &ack = tally.ackLatency();
        out.push_back({key.first, key.second, c.sent, c.ackInTime, c.completed,
                       tally.failureCount(), ack.count() > 0 ? ack.percentileUs(0.5) : 0,
                       ack.count() > 0 ? ack.maxUs() : 0});
    }
    return out;
}

}  // namespace burnin
