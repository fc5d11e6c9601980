/*
 * Connects the host to a peer in the same process through a shared InProcessLine instead of a
 * port. The peer's bytes are queued with their time and announced to onReadyRead from the event
 * loop, while a host write reaches onHostWrite inside the write call itself. The notice is
 * installed by open and removed by close, so bytes that arrive while closed are queued but not
 * announced.
 */
#include <QObject>
#include <QTimer>
#include <algorithm>

#include "platform/transport.h"

namespace platform {

void InProcessLine::deliverToHost(const uint8_t *data, size_t count) {
    deliverToHost(data, count, clock ? clock() : steadyUs());
}

void InProcessLine::deliverToHost(const uint8_t *data, size_t count, std::int64_t us) {
    toHost_.push(reinterpret_cast<const char *>(data), static_cast<long>(count), us);
    if (hostNotify_) hostNotify_();
}

class InProcessTransport : public Transport {
public:
    explicit InProcessTransport(std::shared_ptr<InProcessLine> line) : line_(std::move(line)) {}
    ~InProcessTransport() override { close(); }

    bool open(const LineSettings &) override {
        if (line_->openFails_) return false;
        open_ = true;
        // The peer may answer inside a host write; the host hears of it from the event
        // loop, as it would from a device.
        line_->hostNotify_ = [this] {
            // One notice covers a burst: three deliveries before the event loop turns give a
            // single onReadyRead, with all their bytes queued.
            if (notifyPending_) return;
            notifyPending_ = true;
            QTimer::singleShot(0, &context_, [this] {
                // Cleared before the callback, so bytes delivered during onReadyRead schedule a
                // notice of their own.
                notifyPending_ = false;
                if (open_ && onReadyRead) onReadyRead();
            });
        };
        return true;
    }

    void close() override {
        open_ = false;
        // The notice captures this transport, and the shared line may outlive it.
        line_->hostNotify_ = nullptr;
    }

    bool isOpen() const override { return open_; }
    std::int64_t clockUs() const override { return line_->clock ? line_->clock() : steadyUs(); }
    long queued() override { return open_ ? line_->toHost_.size() : -1; }

    long read(char *buffer, long count) override {
        if (!open_ || line_->readFails_) return -1;
        return line_->toHost_.take(buffer, count, arrivals_);
    }

    long write(const char *data, long count, int) override {
        if (!open_) return -1;
        // A negative limit means none; a limit of 4 with 9 bytes to write passes on 4 and returns
        // 4, a partial write.
        long n = line_->writeLimit_ < 0 ? count : std::min(count, line_->writeLimit_);
        if (line_->onHostWrite)
            line_->onHostWrite(reinterpret_cast<const uint8_t *>(data), static_cast<size_t>(n));
        return n;
    }

    void flushInput() override { line_->toHost_.clear(); }
    void flushOutput() override {}
    std::string errorText() const override { return open_ ? "" : "line closed"; }

private:
    std::shared_ptr<InProcessLine> line_;
    bool open_ = false;
    bool notifyPending_ = false;
    QObject context_;  // drops a pending notice with the transport
};

std::unique_ptr<Transport> makeInProcessTransport(std::shared_ptr<InProcessLine> line) {
    return std::make_unique<InProcessTransport>(std::move(line));
}

}  // namespace platform
