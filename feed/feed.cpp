#include "feed/feed.h"

#include <algorithm>

namespace feed {

const char *kindName(Kind kind) {
    switch (kind) {
        case Kind::Command:
            return "command";
        case Kind::Inquiry:
            return "inquiry";
        case Kind::AddressSet:
            return "address set";
        case Kind::Acknowledge:
            return "acknowledge";
        case Kind::Completion:
            return "completion";
        case Kind::Answer:
            return "answer";
        case Kind::Error:
            return "error";
        case Kind::Other:
            break;
    }
    return "other";
}

int Feed::subscribe(Subscriber subscriber) {
    int id = nextId_++;
    subscribers_.push_back({id, std::move(subscriber)});
    return id;
}

void Feed::unsubscribe(int id) {
    std::erase_if(subscribers_, [id](const Entry &e) { return e.id == id; });
}

void Feed::publish(const Record &record) const {
    for (const Entry &entry : subscribers_)
        entry.call(record);
}

}  // namespace feed
