/*
 * Runs one exchange at a time: ask() opens a pending exchange and sends its frame, then the feed
 * subscription passes it the camera's records from the same port. Refusals before the send go
 * straight to the done callback.
 */
#include "panels/link_asker.h"

#include <string>

#include "app/link_book.h"
#include "app/quelvane.h"
#include "app/session.h"
#include "platform/transport.h"
#include "protocol/command_frame.h"
#include "protocol/frame_io.h"
#include "protocol/link.h"

namespace panels {

LinkAsker::LinkAsker() {
    feedId_ = session().feed.subscribe([this](const feed::Record &record) {
        if (record.direction != visca::Direction::FromCamera || record.link != port_) return;
        pending_.take(record.bytes, std::string(record.decoded));
        // Still waiting: the line is not rested meanwhile either.
        if (pending_.waiting()) platform::endReadRests();
    });
}

LinkAsker::~LinkAsker() {
    session().feed.unsubscribe(feedId_);
}

void LinkAsker::ask(std::span<const std::uint8_t> frame, int timeoutMs,
                    station::PendingExchange::Done done) {
    station::Exchanged refused;
    if (stopped_) {
        refused.outcome = station::Outcome::Stopped;
        done(refused);
        return;
    }
    if (!targetOpen()) {
        refused.outcome = station::Outcome::LineError;
        refused.detail = "port closed";
        done(refused);
        return;
    }
    port_ = protocol::link().port();
    // Begun before the send, so a failed write has an exchange to end and an early reply finds one
    // waiting.
    pending_.begin(frame, timeoutMs, std::move(done));
    session().lineHold.holderWriting = true;
    const bool sent = sendFrame(kInquiryTitle, frame.data(), static_cast<int>(frame.size()));
    session().lineHold.holderWriting = false;
    if (!sent) {
        pending_.end(station::Outcome::LineError, "write cut short");
        return;
    }
    // A busy line rests between reads to save wake-ups; the reply waited for is read the
    // moment it comes.
    platform::endReadRests();
}

void LinkAsker::stop() {
    // Set before the exchange ends, since its callback may ask the next inquiry, which is then
    // refused as stopped. Nothing clears the flag, so another run needs a new asker.
    stopped_ = true;
    pending_.end(station::Outcome::Stopped);
}

}  // namespace panels
