#include "station/line_session.h"

#include <QEventLoop>
#include <QTimer>

namespace station {

namespace {
constexpr int kLink = 1;
constexpr int kWriteTimeoutMs = 1000;
}  // namespace

LineSession::LineSession(std::unique_ptr<platform::Transport> transport)
    : transport_(std::move(transport)) {
    transport_->onReadyRead = [this] { readable(); };
    transport_->onLost = [this](const std::string &why) {
        lost_ = why;
        finish(Outcome::LineError, why);
    };
}

LineSession::~LineSession() {
    transport_->onReadyRead = nullptr;
    transport_->onLost = nullptr;
    transport_->close();
}

bool LineSession::open(const platform::LineSettings &settings, std::string &error) {
    if (transport_->open(settings)) return true;
    error = transport_->errorText();
    if (error.empty()) error = "cannot be opened";
    return false;
}

std::string LineSession::describeSent(std::span<const std::uint8_t> frame) {
    visca::Decoder scratch;
    visca::Decoded out;
    scratch.decode(kLink, visca::Direction::ToCamera, frame, out);
    return out.text;
}

Exchanged LineSession::exchange(std::span<const std::uint8_t> frame, int timeoutMs,
                                const HeardCallback &heard) {
    Exchanged result;
    Exchange exchange(frame);
    if (stopped_) {
        result.outcome = Outcome::Stopped;
        return result;
    }
    if (!transport_->isOpen()) {
        result.outcome = Outcome::LineError;
        result.detail = lost_.empty() ? "line closed" : lost_;
        return result;
    }
    // What came before belongs to nothing asked now.
    transport_->flushInput();
    framer_.clear();
    decoder_.decode(kLink, visca::Direction::ToCamera, frame, decoded_);
    const long count = static_cast<long>(frame.size());
    const long written =
        transport_->write(reinterpret_cast<const char *>(frame.data()), count, kWriteTimeoutMs);
    if (written != count) {
        result.outcome = Outcome::LineError;
        result.detail =
            transport_->errorText().empty() ? "write cut short" : transport_->errorText();
        return result;
    }
    running_ = &exchange;
    result_ = &result;
    heard_ = &heard;
    QEventLoop loop;
    loop_ = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (replied_) {
            replied_ = false;
            timer.start(timeoutMs);
            return;
        }
        finish(Outcome::NoReply);
    });
    replied_ = false;
    timer.start(timeoutMs);
    // The descriptor line collects a busy line's arrivals for a few milliseconds between
    // notifications to save wake-ups; one exchange at a time wants its reply at once, so
    // while it waits the line is also looked at every millisecond.
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, [this] { readable(); });
    look.start(1);
    readable();  // what arrived while writing
    if (!exchange.over()) loop.exec();
    loop_ = nullptr;
    running_ = nullptr;
    result_ = nullptr;
    heard_ = nullptr;
    result.outcome = exchange.outcome();
    result.errorCode = exchange.errorCode();
    result.answer = exchange.answer();
    return result;
}

void LineSession::stop() {
    stopped_ = true;
    finish(Outcome::Stopped);
}

void LineSession::finish(Outcome outcome, const std::string &detail) {
    if (running_ == nullptr || running_->over()) return;
    running_->end(outcome);
    if (result_ != nullptr) result_->detail = detail;
    if (loop_ != nullptr) loop_->quit();
}

void LineSession::readable() {
    if (running_ == nullptr) return;  // nothing asked: left for the next exchange's flush
    char buffer[256];
    long n = 0;
    while (!running_->over() && (n = transport_->read(buffer, sizeof buffer)) > 0) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(buffer);
        framer_.feed(std::span(bytes, static_cast<size_t>(n)), [&](const visca::Message &m) {
            if (running_->over()) return;
            decoder_.decode(kLink, visca::Direction::FromCamera, m, decoded_);
            Heard h{{m.bytes.begin(), m.bytes.end()}, decoded_.text, running_->take(m.bytes)};
            if (h.belongs) replied_ = true;
            if (running_->outcome() == Outcome::Answered) result_->answerMeaning = h.meaning;
            if (*heard_) (*heard_)(h);
        });
    }
    if (running_->over() && loop_ != nullptr) loop_->quit();
}

}  // namespace station
