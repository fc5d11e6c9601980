// The links open beside the main port, and which link the panels send to. A camera is a
// (link, address) pair: the main port's chain holds addresses 1..7; each further link (a
// network camera, another serial chain) is opened by device name from the connection field
// or with --link on the command line, under a port number of its own above the range of the
// port number control. The camera link ring of the main panel lists every open link; the
// panels, inquiries and chain commands go to the chosen one, at the address beside it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/pure/reply_scan.h"

struct ExtraLink {
    int port = 0;
    std::string device;
};

// A further link's own raw reply collector: its bytes are collected here and never in the
// main port's (the receiver's globals), so a wait on one link closes only on that link's
// replies.
struct LinkCollector {
    std::uint8_t flag = 0;
    std::uint8_t index = 0;
    std::uint8_t buffer[kReplyBufSize] = {};
    ReplyCollector view() { return {flag, index, buffer}; }
};

class LinkBook {
public:
    static constexpr int kFirstPort = 257;  // one above the port number control's range
    static constexpr int kMain = 0;         // `selected` when the panels use the main port

    std::vector<ExtraLink> open;  // in the order they were opened
    int selected = kMain;         // the port of the link the panels use
    std::map<int, std::string> names;  // every extra link opened since start, by port
    std::map<int, LinkCollector> collectors;  // each further link's, by port

    const ExtraLink *find(int port) const;
    int nextPort() const;  // the lowest free port number from kFirstPort on
    void clear() { *this = LinkBook{}; }
};

// Opens `device` as a further link; false, with the reason in `error`, when the name is bad,
// already open or cannot be opened. The link is told in the log and shown in the ring.
bool openExtraLink(const std::string &device, std::string &error);
// Closes every further link (at quit, and between tests).
void closeExtraLinks();
// The port the panels send to: the chosen link while it is open, else the main port.
int targetPort();

// The receive callback of a further link: its reads go to the message log and the feed as
// the main port's do, and into the link's own collector.
void FurtherLinkCallback(int portNumber, int eventMask, void *callbackData);
// The raw reply collector of `port`: the receiver's globals for the main port, the link's
// own for a further link.
ReplyCollector collectorOf(int port);
// Reads what `port` holds now, as its receive callback does (a wait's poll).
void pollLink(int port);
// Whether the panels may send now: the chosen link is open (the main port: connected).
bool targetOpen();
// How the traffic view and the log name a link: the device of a further link, "port N" for
// a port number.
std::string linkName(int port);
// What a further link has to say (a notice, or that it was lost): true when `port` is one.
bool extraLinkNotice(int port, const std::string &text);
bool extraLinkLost(int port, const std::string &why);
// The camera link ring: the main port and every open further link, the chosen one shown.
void showLinks();
