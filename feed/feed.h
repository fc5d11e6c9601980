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
#include <functional>
#include <vector>

#include "feed/record.h"

namespace feed {

class Feed {
public:
    using Subscriber = std::function<void(const Record &)>;

    int subscribe(Subscriber subscriber);  // an id for unsubscribe, never 0
    void unsubscribe(int id);
    void publish(const Record &record) const;
    bool hasSubscribers() const { return !subscribers_.empty(); }
    void clear() { subscribers_.clear(); }

private:
    struct Entry {
        int id;
        Subscriber call;
    };
    std::vector<Entry> subscribers_;
    int nextId_ = 1;
};

}  // namespace feed
