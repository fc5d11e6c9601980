#include "feed/feed.h"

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
        case Kind::Notice:
            return "notice";
        case Kind::Other:
            break;
    }
    return "other";
}

}  // namespace feed
