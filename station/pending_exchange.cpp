#include "station/pending_exchange.h"

#include <chrono>
#include <utility>

namespace station {

namespace {

std::int64_t nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PendingExchange::PendingExchange() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { timedOut(); });
}

void PendingExchange::begin(std::span<const std::uint8_t> frame, int timeoutMs, Done done) {
    end(Outcome::Stopped);
    // A frame's late replies are told apart from the next frame's for three time-outs.
    owner_.keepFor(3 * std::int64_t{timeoutMs} * 1000);
    owner_.sent(frame, nowUs());
    exchange_.emplace(frame);
    result_ = {};
    done_ = std::move(done);
    timeoutMs_ = timeoutMs;
    replied_ = false;
    timer_.start(timeoutMs);
}

bool PendingExchange::take(std::span<const std::uint8_t> message, const std::string &meaning) {
    if (owner_.heard(message, nowUs()) != ReplyOwner::Whose::Current) return false;
    if (!waiting() || !exchange_->take(message)) return false;
    replied_ = true;
    result_.reply.assign(message.begin(), message.end());
    if (exchange_->outcome() == Outcome::Answered) result_.answerMeaning = meaning;
    if (exchange_->over()) finish();
    return true;
}

void PendingExchange::end(Outcome outcome, const std::string &detail) {
    if (!waiting()) return;
    exchange_->end(outcome);
    result_.detail = detail;
    finish();
}

void PendingExchange::timedOut() {
    if (!waiting()) return;
    if (replied_) {
        replied_ = false;
        timer_.start(timeoutMs_);
        return;
    }
    end(Outcome::NoReply);
}

void PendingExchange::finish() {
    timer_.stop();
    result_.outcome = exchange_->outcome();
    result_.errorCode = exchange_->errorCode();
    result_.answer = exchange_->answer();
    // `done` may begin the next exchange, so it is taken out before it is called.
    Done done = std::move(done_);
    done_ = nullptr;
    const Exchanged result = std::move(result_);
    if (done) done(result);
}

}  // namespace station
