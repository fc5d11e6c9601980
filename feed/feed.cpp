/*
 * Turns record kinds and counts of thrown-away bytes into English words.
 */
#include "feed/feed.h"

#include <string>

namespace feed {

const char *kindName(Kind kind) {
    // Without a default case, compilers can warn when a new Kind is not handled here.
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
        case Kind::Noise:
            return "noise";
        case Kind::Other:
            break;
    }
    return "other";
}

// Appends without clearing, so the caller empties `out` first if it wants this text alone. Only 1
// takes the singular.
void appendNoiseText(std::string &out, std::size_t count) {
    out += "noise: ";
    out += std::to_string(count);
    out += count == 1 ? " byte thrown away" : " bytes thrown away";
}

}  // namespace feed
