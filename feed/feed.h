// The feed: one publisher of records, any number of subscribers (the message log, the
// traffic view, the results store, the project runner). Publishing calls each subscriber
// in the order they subscribed, on the publisher's thread; a subscriber does little and
// never blocks, since the receive path waits for it.
//
//   feed::Feed feed;
//   int id = feed.subscribe([](const feed::Record &r) { keep(r); });
//   feed.publish(record);
//   feed.unsubscribe(id);
#pragma once
#include "feed/channel.h"
#include "feed/record.h"

namespace feed {

class Feed : public Channel<Record> {};

}  // namespace feed
