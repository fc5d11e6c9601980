// Subscribers of one kind of event, called in the order they subscribed, on the
// publisher's thread. A subscriber does little and never blocks: the receive path waits
// for it.
#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace feed {

template <typename Event>
class Channel {
public:
    using Subscriber = std::function<void(const Event &)>;

    int subscribe(Subscriber subscriber) {  // an id for unsubscribe, never 0
        int id = nextId_++;
        subscribers_.push_back({id, std::move(subscriber)});
        return id;
    }
    void unsubscribe(int id) {
        std::erase_if(subscribers_, [id](const Entry &e) { return e.id == id; });
    }
    void publish(const Event &event) const {
        for (const Entry &entry : subscribers_)
            entry.call(event);
    }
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
