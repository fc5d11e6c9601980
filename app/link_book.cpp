/*
 * Opens, reads and closes the links beside the main port, and decides which port the panels send
 * to. The session's LinkBook holds the shared state: openExtraLink enters a link,
 * FurtherLinkCallback carries its bytes to the link's collector and the session's tap, and
 * closeExtraLinks or extraLinkLost takes it out again. Panels ask targetPort and targetOpen, which
 * fall back to the main port when the chosen link is no longer open. Code that changes the list of
 * open links calls showLinks afterwards, so that the ring matches it.
 */
#include "app/link_book.h"

#include <algorithm>

#include "app/connection_field.h"
#include "app/quelvane.h"
#include "app/reply_receiver.h"
#include "app/session.h"
#include "app/wire.h"
#include "platform/choice_list.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/main_panel.h"

namespace {

constexpr int kQueueSize = 1024;
constexpr double kTimeoutSeconds = 1.0;
constexpr int kEventCharacter = 13;

LinkBook &book() {
    return session().links;
}

// Takes the link out of the open list and moves the panels back to the main port if they were
// using it. Its entry in `names` stays, so linkName can still name a link that has gone.
void forget(int port) {
    auto &open = book().open;
    open.erase(std::remove_if(open.begin(), open.end(),
                              [port](const ExtraLink &l) { return l.port == port; }),
               open.end());
    if (book().selected == port) book().selected = LinkBook::kMain;
    showLinks();
}

}  // namespace

// The pointer leads into the `open` vector, so it is good only until a link is added or removed.
const ExtraLink *LinkBook::find(int port) const {
    for (const ExtraLink &link : open)
        if (link.port == port) return &link;
    return nullptr;
}

// Numbers are used again once free: with 257 and 259 open, the next link gets 258.
int LinkBook::nextPort() const {
    int port = kFirstPort;
    while (find(port))
        ++port;
    return port;
}

// The name and the duplicates are checked before the device is touched, and the book is changed
// only after the port has opened, so a refusal leaves the book as it was.
bool openExtraLink(const std::string &device, std::string &error) {
    error = device.empty() ? "no device named" : connectionProblem(device);
    if (!error.empty()) return false;
    // The main port's device blocks a second opening only while that port is connected.
    if (ConnectStatus == 1 && platform::portDevice(ComPort) == device) {
        error = "already open as port " + std::to_string(ComPort);
        return false;
    }
    for (const ExtraLink &link : book().open)
        if (link.device == device) {
            error = "already open as link " + std::to_string(link.port);
            return false;
        }
    const int port = book().nextPort();
    // Further links open at 9600 baud, no parity, 8 data bits and 1 stop bit; a negative result
    // means failure.
    if (OpenComConfig(port, device.c_str(), 9600, 0, 8, 1, kQueueSize, kQueueSize) < 0) {
        error = "cannot be opened";
        return false;
    }
    session().tap.forget(port);
    SetComTime(port, kTimeoutSeconds);
    // Port numbers come round again, so the collector of an earlier link is replaced. This has to
    // happen before the callback is installed, as the callback writes into it.
    book().collectors[port] = LinkCollector{};
    InstallComCallback(port, LWRS_RXCHAR, 0, kEventCharacter, FurtherLinkCallback, nullptr);
    book().open.push_back({port, device});
    book().names[port] = device;
    ShowMessage("\nLink %d opened: %s\n", port, device.c_str());
    showLinks();
    return true;
}

void closeExtraLinks() {
    for (const ExtraLink &link : book().open) {
        // The callback is taken off before the port closes, so that it is not called for a port
        // that is going away.
        InstallComCallback(link.port, 0, 0, 0, nullptr, nullptr);
        CloseCom(link.port);
    }
    book().open.clear();
    book().selected = LinkBook::kMain;
    showLinks();
}

void FurtherLinkCallback(int portNumber, int eventMask, void *) {
    if (!(eventMask & LWRS_RXCHAR)) return;
    const int queued = GetInQLen(portNumber);
    if (queued <= 0) return;
    std::uint8_t bytes[kMaxReadPerCall];
    // One call reads no more than the buffer holds; what is left stays in the queue for the next
    // event or poll.
    const int got = ComRd(portNumber, reinterpret_cast<char *>(bytes),
                          std::min(queued, kMaxReadPerCall));
    if (got <= 0) return;
    const ReplyCollector collector = collectorOf(portNumber);
    for (int k = 0; k < got; ++k) collectReplyByte(collector, bytes[k]);
    session().tap.received(portNumber, {bytes, static_cast<size_t>(got)},
                           wireArrivals(portNumber));
}

// Numbers below kFirstPort count as the main port even when they differ from ComPort. For a
// further link with no collector yet, the map lookup creates an empty one.
ReplyCollector collectorOf(int port) {
    if (port == ComPort || port < LinkBook::kFirstPort)
        return {u8ReplyFlag, u8ReplyBufIdx, u8ReplyBuf};
    return book().collectors[port].view();
}

void pollLink(int port) {
    if (port == ComPort || port < LinkBook::kFirstPort)
        COMCallbackFunction(port, LWRS_RXCHAR, nullptr);
    else
        FurtherLinkCallback(port, LWRS_RXCHAR, nullptr);
}

namespace {

// The further link the panels use now, 0 for the main port: the chosen one while it is open.
int linkUsed() {
    // No link has the number kMain, since numbering starts at kFirstPort, so choosing the main
    // port takes the fallback as well.
    return book().find(book().selected) != nullptr ? book().selected : LinkBook::kMain;
}

}  // namespace

int targetPort() {
    const int link = linkUsed();
    return link != LinkBook::kMain ? link : ComPort;
}

bool targetOpen() {
    const int link = linkUsed();
    // A queue length that is not negative is taken as the sign that the link is still open.
    if (link != LinkBook::kMain) return GetInQLen(link) >= 0;
    return ConnectStatus == 1;
}

std::string linkName(int port) {
    auto it = book().names.find(port);
    return it != book().names.end() ? it->second : "port " + std::to_string(port);
}

bool extraLinkNotice(int port, const std::string &text) {
    if (!book().find(port)) return false;
    ShowMessage("\nLink %d: %s\n", port, text.c_str());
    publishNotice(port, text);
    return true;
}

// `link` points into the list that forget() shortens, so the device name is logged first and the
// entry is removed last.
bool extraLinkLost(int port, const std::string &why) {
    const ExtraLink *link = book().find(port);
    if (!link) return false;
    ShowMessage("\nLink %d lost (%s): %s closed\n", port, why.c_str(), link->device.c_str());
    publishNotice(port, "lost (" + why + "): closed");
    InstallComCallback(port, 0, 0, 0, nullptr, nullptr);
    CloseCom(port);
    forget(port);
    return true;
}

void showLinks() {
    if (mainPanel <= 0) return;
    std::vector<std::pair<std::string, int>> items;
    // Each item carries its port number as its value, which is why SelectLink can read the port
    // straight from the ring.
    items.emplace_back(kMainChainLabel, LinkBook::kMain);
    for (const ExtraLink &link : book().open)
        items.emplace_back(std::to_string(link.port) + ": " + link.device, link.port);
    SetRingItems(mainPanel, MAIN_LINK, items, book().selected);
}

// The operator chose the link of the camera the panels talk to.
int SelectLink(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int port = LinkBook::kMain;
    GetCtrlVal(panel, MAIN_LINK, port);
    book().selected = book().find(port) ? port : LinkBook::kMain;
    return 0;
}

// The connection field's device opened as one more link, beside the main port.
int AddLink(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const std::string device = connectionDevice();
    std::string error;
    if (openExtraLink(device, error)) {
        // A new link is appended, so back() is the one just opened. The ring is drawn again
        // because openExtraLink drew it with the earlier choice.
        book().selected = book().open.back().port;
        showLinks();
        return 0;
    }
    const std::string text = "Link " + device + " not added: " + error + "\n";
    ShowMessage("\n%s", text.c_str());
    MessagePopup("Error", text.c_str());
    return 0;
}
