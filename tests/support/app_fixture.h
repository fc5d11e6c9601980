// The shared fixture: the application offscreen with its main panel loaded, a real
// pseudo-terminal as port 1, popups recorded instead of shown, and the bytes that went
// on the line read from the pseudo-terminal's other end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/popups.h"

namespace support {

using Bytes = std::vector<uint8_t>;

struct Popup {
    std::string title;
    std::string text;
    bool operator==(const Popup &) const = default;
};

// Bytes from text such as "81 01 04 07 02 FF".
Bytes hex(const std::string &text);
std::string hexOf(const Bytes &bytes);

// A pseudo-terminal pair in raw mode: the slave path is what the application opens, the
// master is the far end of the line.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    const std::string &slavePath() const { return slavePath_; }
    void write(const Bytes &bytes);
    // Reads until `count` bytes have arrived or the time is up.
    Bytes read(size_t count, int timeoutMs = 2000);
    // Reads what arrives until the line has been quiet for `quietMs`.
    Bytes readQuiet(int quietMs = 150, int timeoutMs = 2000);
    void closeMaster();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The operator's actions: a commit (after setting the value) and a right click.
    void commit(int panel, int control);
    void operate(int panel, int control, int value);
    void rightClick(int panel, int control);
    int panel(int resourceId) const;  // handle of a loaded panel

    void connect();     // switches the connect switch on and waits for the port
    void disconnect();  // switches it off

    // The line: what the application sent, and bytes the "camera" sends back.
    Bytes sent(size_t count, int timeoutMs = 2000) { return pty_->read(count, timeoutMs); }
    Bytes sentQuiet(int quietMs = 150) { return pty_->readQuiet(quietMs); }
    void reply(const Bytes &bytes) { pty_->write(bytes); }
    PtyPair &pty() { return *pty_; }

    std::string log() const;
    void clearLog();

    // Processes events until `condition` holds or the time is up; returns the condition.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 2000);
    static void settle(int ms = 50);  // processes events for a while

    std::vector<Popup> popups;
    std::deque<platform::FileSelectAnswer> fileAnswers;  // answers to file dialogs, in order
    std::vector<platform::FileSelectRequest> fileRequests;

    std::unique_ptr<PtyPair> pty_;
    std::string workDir_;
    std::string oldDir_;
};

}  // namespace support
