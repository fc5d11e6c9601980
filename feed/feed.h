// The feed: one publisher of records, any number of subscribers (the message log, the
// traffic view, the results store, the project runner). Publishing calls each subscriber
// in the order they subscribed, on the publisher's thread; a subscriber does little and
// never blocks, since the receive path waits for it.
//
//   feed::Feed feed;
//   int id = feed.subscribe([](const feed::Record &r) { keep(r); });
//   feed.publish(record);
//   feed.unsubscribe(id);
//   feed.notices.publish(notice);   // a link's notice: kind Notice, no bytes, its text
#pragma once
#include "feed/channel.h"
#include "feed/record.h"

namespace feed {

class Feed : public Channel<Record> {
public:
    // The links' notices (records of kind Notice), apart from the messages: the traffic view
    // shows them beside the messages; whatever reads replies never sees one.
    Channel<Record> notices;
    void clear() {
        Channel<Record>::clear();
        notices.clear();
    }
};

}  // namespace feed
