// The burn-in tests' fixture: the application with its run-in timer held (ticks are
// delivered by the test), the burn-in state reset, and a camera stand-in that answers
// on the far end of the pseudo-terminal whenever the application pauses, so the waits
// run in virtual time with real bytes on a real line.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/app_fixture.h"

namespace burnin_test {

using support::Bytes;
using support::hex;
using support::hexOf;

// What the addressed camera does with one frame: the answer is written during the
// `atPause`-th pause of the wait (0: never), and the wait lasts `pauses` pauses. An
// answer `atEvents` is written at the event processing after that pause instead, so
// it is complete only at the next poll.
struct Answer {
    Bytes bytes;
    int atPause = 1;
    int pauses = 1;
    bool atEvents = false;
};

inline Answer acknowledge(const std::string &bytes) {
    return {hex(bytes), 1, 1, false};
}
inline Answer silence(int pauses) {
    return {{}, 0, pauses, false};
}
inline Answer onLastPoll(const std::string &bytes, int pauses) {
    return {hex(bytes), pauses, pauses, true};
}

class CameraStandIn {
public:
    explicit CameraStandIn(support::PtyPair &pty);
    CameraStandIn(const CameraStandIn &) = delete;
    CameraStandIn &operator=(const CameraStandIn &) = delete;

    void script(std::initializer_list<Answer> answers);
    void onPause(double seconds);
    // The line came back on another pseudo-terminal: the stand-in answers there.
    void moveTo(support::PtyPair &pty);
    // Answers now (outside the waits' pauses); the wait then ends at its next pause, the
    // one that follows the poll that finds the answer.
    void answerNow(const std::string &bytes);

    std::vector<Bytes> frames;       // one per wait, as read off the line
    std::vector<int> pausesPerWait;  // pauses each wait took
    std::vector<double> requested;   // every pause asked for, in seconds
    bool overlapped = false;         // bytes beyond the frame were on the line at a wait's start
    // Called at each pause with the wait's number (0-based) and the pause's (1-based).
    std::function<void(int wait, int pause)> atEachPause;
    bool lineDead = false;  // read nothing (the port is closed or gone)

private:
    Bytes readFrame();
    void deliver(const Bytes &bytes);

    support::PtyPair *pty_;
    std::deque<Answer> script_;
    bool inWait_ = false;
    Answer current_;
    int pauseInWait_ = 0;
};

class BurninFixture : public support::AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    int iris() const { return panel(15); }
    int runin() const { return panel(16); }
    void tick();  // one tick of the run-in timer, as the event loop delivers it
    static void postTick();
    // A device check answered with 88 30 04 FF (three cameras); its record is cleared.
    void countThreeCameras();  // a tick that arrives at the next event processing

    // The far end of the line hangs up; the application learns of the loss at its next
    // event processing.
    void loseLine();
    // The device returns on a new pseudo-terminal and the port is opened again on it.
    void bringLineBack();
    // Called at each 0.1 s slice of a test's pause for a lost port (1-based), instead of
    // the stand-in's pauses. A lost port counts as watched for its return only while
    // `watching` holds (by default it is not: the tests go on as over a closed port).
    std::function<void(int slice)> whilePaused;
    bool watching = false;
    int pauseSlices = 0;
    bool handlePauseSlice();  // true when the pause was one of these slices

    std::unique_ptr<CameraStandIn> chain;
    std::vector<std::unique_ptr<support::PtyPair>> hungUp;  // lines that went away
};

// The log trace of a frame sent, and the receiver's log line for bytes read.
std::string frameTrace(const std::string &bytes);
std::string readLine(const std::string &bytes);
// How often `what` stands in `text`.
size_t occurrences(const std::string &text, const std::string &what);
// The centre position (kind 128) to a camera.
std::string centreFrame(int address);

// Runs `job` at the n-th event processing from now (1: the next one).
void atEventProcessing(int n, std::function<void()> job);

}  // namespace burnin_test
