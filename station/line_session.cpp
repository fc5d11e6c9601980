#include "station/line_session.h"

#include <QEventLoop>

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
        pending_.end(Outcome::LineError, why);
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
    QEventLoop loop;
    bool over = false;
    heard_ = &heard;
    pending_.begin(frame, timeoutMs, [&](const Exchanged &done) {
        result = done;
        over = true;
        loop.quit();
    });
    // The descriptor line rests a busy line between notifications to save wake-ups; an
    // exchange waiting for its reply wants it the moment it comes.
    platform::endReadRests();
    readable();  // what arrived while writing
    if (!over) loop.exec();
    heard_ = nullptr;
    return result;
}

void LineSession::ask(std::span<const std::uint8_t> frame, int timeoutMs,
                      PendingExchange::Done done) {
    const Exchanged result = exchange(frame, timeoutMs);
    done(result);
}

void LineSession::stop() {
    stopped_ = true;
    pending_.end(Outcome::Stopped);
}

void LineSession::readable() {
    if (!pending_.waiting()) return;  // nothing asked: left for the next exchange's flush
    char buffer[256];
    long n = 0;
    // A peer that sends without pause keeps the line readable: the wait's own end is looked
    // at between reads, so it comes at its time all the same.
    while (!pending_.endIfOverdue() && (n = transport_->read(buffer, sizeof buffer)) > 0) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(buffer);
        framer_.feed(std::span(bytes, static_cast<size_t>(n)), [&](const visca::Message &m) {
            if (!pending_.waiting()) return;
            decoder_.decode(kLink, visca::Direction::FromCamera, m, decoded_);
            const Heard h{{m.bytes.begin(), m.bytes.end()},
                          decoded_.text,
                          pending_.take(m.bytes, decoded_.text)};
            if (heard_ != nullptr && *heard_) (*heard_)(h);
        });
    }
    // Still waiting (a command's completion after its acknowledge): no rest meanwhile.
    if (pending_.waiting()) platform::endReadRests();
}

}  // namespace station
