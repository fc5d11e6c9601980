// A run of stored command frames, step by step, without widgets and without waiting inside:
// the owner writes what the run asks to write, hands in every message the line delivers and
// calls poll() whenever the clock passes nextWakeUs(). The same run serves the window (a
// timer and the feed) and the command line (a local event loop), and tests drive it with a
// clock of their own.
//
// A step is one stored command: its frame is written Repeat times (at least once). After
// each write, with GetResponse on, the run waits for the frame's exchange to end (the
// camera's completion or answer, or its error) within the time-out, counted from the write
// and, for the completion, from the camera's first acknowledge; nothing else the line
// carries moves the end of the wait. Then it waits the step's Wait milliseconds. A socket's
// completion must follow the camera's acknowledge. The step passes when every write passed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "station/exchange.h"
#include "station/reply_owner.h"

namespace station {

// Why a stored frame cannot be run, or an empty text when it is a well-formed message:
// a header byte 81..88 first, the FF end mark within the 16 bytes, at least one byte between
// them, and nothing but 00 after the end mark. `length` is set to the message's bytes
// (header .. FF) when it is well formed.
std::string storedFrameProblem(std::span<const std::uint8_t> stored, std::size_t &length);

struct RunStep {
    std::array<std::uint8_t, 16> frame{};
    std::uint32_t waitMs = 0;
    std::uint32_t repeat = 0;  // 0 and 1 both send once
    bool getResponse = false;
    std::string refusal;  // set: the step is not run and fails with this reason
};

enum class StepVerdict : std::uint8_t { NotRun, Running, Passed, Failed, Refused, Stopped };
const char *verdictName(
    StepVerdict verdict);  // "", "running", "pass", "fail", "refused", "stopped"

struct StepResult {
    StepVerdict verdict = StepVerdict::NotRun;
    Outcome outcome = Outcome::Waiting;  // of the last write's exchange
    int sends = 0;                       // writes done
    std::int64_t latencyUs = -1;         // longest write-to-end of the exchanges; -1 none
    std::string reply;                   // the replies of the last write, "90 41 FF 90 51 FF"
    std::string meaning;                 // what they mean, "Acknowledge, socket 1; Completion..."
    std::string reason;                  // why it failed
};

class RunClock {
public:
    virtual ~RunClock() = default;
    virtual std::int64_t nowUs() = 0;
};

class RunLine {
public:
    virtual ~RunLine() = default;
    // Writes the message; returns false (with `error` set) when not all of it went out.
    virtual bool write(std::span<const std::uint8_t> message, std::string &error) = 0;
};

struct RunPlan {
    std::size_t from = 0;   // the first step
    std::size_t count = 0;  // steps from `from`; 0: to the end
    int loops = 1;          // passes over the steps; 0: until stopped
    int timeoutMs = 1000;   // the reply wait, from the write and from the acknowledge
};

class CommandRun {
public:
    enum class State : std::uint8_t { Idle, Running, Paused, Finished, Stopped };

    CommandRun(RunClock &clock, RunLine &line) : clock_(clock), line_(line) {}

    // Starts a run over `steps` (kept by reference; they must outlive the run). Results
    // are sized to the steps and cleared for the steps the plan covers.
    void start(std::span<const RunStep> steps, const RunPlan &plan);
    // A whole message received from the line, with its decoded text.
    void heard(std::span<const std::uint8_t> message, std::string_view meaning);
    // Does what is due now: writes, time-outs, the end of waits. Returns when nothing more is.
    void poll();
    // When poll() has something to do next; -1 while the run waits only for replies or is over.
    std::int64_t nextWakeUs() const;

    void stop();   // at once: the step under way ends Stopped, nothing more is written
    void pause();  // no further write until resume(); a reply wait under way still ends
    void resume();

    State state() const { return state_; }
    bool active() const { return state_ == State::Running || state_ == State::Paused; }
    std::size_t current() const { return current_; }  // the step under way
    int loop() const { return loop_; }                // passes begun, from 1
    const std::vector<StepResult> &results() const { return results_; }
    int passed() const { return passed_; }
    int failed() const { return failed_; }

    // Told as each step begins and ends (the owner shows the row and its result).
    std::function<void(std::size_t step)> onStepBegun;
    std::function<void(std::size_t step, const StepResult &result)> onStepDone;
    std::function<void(State state)> onStateChanged;

private:
    enum class Phase : std::uint8_t { Send, Reply, Wait };

    void beginStep();
    void send();
    void endWrite(Outcome outcome, const std::string &reason);
    void afterWrite();
    void endStep(StepVerdict verdict);
    void nextStep();
    void setState(State state);
    std::size_t lastStep() const { return first_ + count_; }

    RunClock &clock_;
    RunLine &line_;
    std::span<const RunStep> steps_;
    std::vector<StepResult> results_;
    State state_ = State::Idle;
    Phase phase_ = Phase::Send;
    std::size_t first_ = 0, count_ = 0, current_ = 0;
    int loops_ = 1, loop_ = 0, timeoutMs_ = 1000;
    int passed_ = 0, failed_ = 0;
    std::size_t length_ = 0;  // bytes of the current step's message
    std::vector<std::uint8_t> exchangeFrame_;
    Exchange exchange_{std::span<const std::uint8_t>{}};
    ReplyOwner owner_;  // every frame written, so each reply goes to the one it answers
    bool acknowledged_ = false;
    bool socketCompletion_ = false;  // the exchange ended with y0 5z, z a socket
    bool writeFailed_ = false;
    bool sentThisPass_ = false;  // a pass that writes nothing ends a run without end
    bool polling_ = false;
    std::int64_t sentUs_ = 0, deadlineUs_ = 0, waitUntilUs_ = 0;
};

}  // namespace station
