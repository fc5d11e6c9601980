/*
 * Drives a run of frames as a state machine with three phases: Send writes a frame, Reply waits
 * for its exchange to end, and Wait holds the step's pause. poll() moves the run on by the clock
 * and heard() by incoming messages; both close an exchange through endWrite(), and afterWrite()
 * then repeats the frame or gives the step its verdict. Nothing here sleeps or sets a timer, so
 * the owner has to call poll() again at the time nextWakeUs() gives.
 */
#include "station/command_run.h"

#include <algorithm>

#include "visca/header.h"
#include "visca/replies.h"
#include "visca/text.h"

namespace station {

namespace {

constexpr std::uint8_t kEndMark = 0xFF;
// Writes one poll() does before it hands the thread back, so a run of steps without waits
// never holds its owner's event loop.
constexpr int kWritesPerPoll = 64;

bool isHeader(std::uint8_t byte) {
    return byte >= 0x81 && byte <= 0x88;
}

std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string text;
    visca::appendBytes(text, bytes);
    return text;
}

}  // namespace

// Zeros after the end mark count as padding: 81 01 04 00 02 FF and ten zeros give length 6, while
// 81 01 FF 00 05 is refused because byte 5 follows the mark. `length` is 0 whenever a problem is
// returned.
std::string storedFrameProblem(std::span<const std::uint8_t> stored, std::size_t &length) {
    length = 0;
    if (stored.empty() || !isHeader(stored[0])) return "does not start with a header byte 81..88";
    const auto end = std::find(stored.begin() + 1, stored.end(), kEndMark);
    if (end == stored.end()) return "no FF end mark within the 16 stored bytes";
    const auto after = std::find_if(end + 1, stored.end(), [](std::uint8_t b) { return b != 0; });
    if (after != stored.end()) {
        return "FF in the middle: byte " + std::to_string(after - stored.begin() + 1) + " (" +
               hexOf({&*after, 1}) + ") follows the end mark";
    }
    const auto size = static_cast<std::size_t>(end - stored.begin()) + 1;
    if (size < 3) return "nothing between the header and the FF end mark";
    length = size;
    return {};
}

const char *verdictName(StepVerdict verdict) {
    switch (verdict) {
        case StepVerdict::NotRun:
            return "";
        case StepVerdict::Running:
            return "running";
        case StepVerdict::Passed:
            return "pass";
        case StepVerdict::Failed:
            return "fail";
        case StepVerdict::Refused:
            return "refused";
        case StepVerdict::Stopped:
            return "stopped";
    }
    return "";
}

// The plan is cut to the steps there are: with 10 steps, from 7 and count 5, only three are left,
// so indexes 7 to 9 run. Results outside that range keep what an earlier run stored.
void CommandRun::start(std::span<const RunStep> steps, const RunPlan &plan) {
    steps_ = steps;
    results_.resize(steps.size());
    first_ = std::min(plan.from, steps.size());
    const std::size_t left = steps.size() - first_;
    count_ = plan.count == 0 ? left : std::min(plan.count, left);
    for (std::size_t i = first_; i < lastStep(); ++i)
        results_[i] = {};
    // Zero, or less, sets no limit on the passes; nextStep() compares loop_, counted from 1, with
    // this.
    loops_ = std::max(plan.loops, 0);
    timeoutMs_ = std::max(plan.timeoutMs, 1);
    // A frame's late replies are told apart from the next frame's for three time-outs.
    owner_.keepFor(3 * std::int64_t{timeoutMs_} * 1000);
    loop_ = 1;
    passed_ = failed_ = 0;
    sentThisPass_ = false;
    current_ = first_;
    if (count_ == 0) {
        setState(State::Finished);
        return;
    }
    setState(State::Running);
    beginStep();
    poll();
}

// Clears the result, so in a looped run it shows the step's latest pass. A refused step goes
// through endStep() straight to the next one, so current_ may have moved when this returns.
void CommandRun::beginStep() {
    const RunStep &step = steps_[current_];
    StepResult &result = results_[current_];
    result = {};
    result.verdict = StepVerdict::Running;
    if (onStepBegun) onStepBegun(current_);
    phase_ = Phase::Send;
    std::string problem = step.refusal;
    if (problem.empty()) problem = storedFrameProblem(step.frame, length_);
    if (!problem.empty()) {
        result.reason = problem;
        endStep(StepVerdict::Refused);
    }
}

void CommandRun::send() {
    const RunStep &step = steps_[current_];
    StepResult &result = results_[current_];
    const std::span<const std::uint8_t> message(step.frame.data(), length_);
    exchange_ = Exchange(message);
    acknowledged_ = socketCompletion_ = false;
    result.reply.clear();
    result.meaning.clear();
    ++result.sends;
    sentThisPass_ = true;
    // Read before the write, so the latency and the reply's deadline include the time the write
    // takes.
    sentUs_ = clock_.nowUs();
    owner_.sent(message, sentUs_);
    std::string error;
    if (!line_.write(message, error)) {
        endWrite(Outcome::LineError, error.empty() ? "the frame could not be written" : error);
        return;
    }
    // With no reply to wait for, the pause runs from the send; otherwise endWrite() starts it when
    // the exchange ends. A reply the exchange takes during the pause is still added to the result.
    if (!step.getResponse) {
        phase_ = Phase::Wait;
        waitUntilUs_ = sentUs_ + std::int64_t{step.waitMs} * 1000;
        return;
    }
    phase_ = Phase::Reply;
    deadlineUs_ = sentUs_ + std::int64_t{timeoutMs_} * 1000;
}

void CommandRun::heard(std::span<const std::uint8_t> message, std::string_view meaning) {
    // A reply of an earlier frame (one whose wait ended, or a step that did not wait) is
    // that frame's, never the current one's.
    const ReplyOwner::Whose whose = owner_.heard(message, clock_.nowUs());
    // The owner was told first, even with no run active, because frames of a stopped run can still
    // be answered and must not be mixed up with later ones.
    if (!active() || phase_ == Phase::Send) return;
    // A reply past the wait's end is not the step's, however busy the line kept its reader.
    if (phase_ == Phase::Reply && clock_.nowUs() >= deadlineUs_) {
        poll();
        return;
    }
    if (whose != ReplyOwner::Whose::Current || !exchange_.take(message)) return;
    StepResult &result = results_[current_];
    if (!result.reply.empty()) {
        result.reply += ' ';
        result.meaning += "; ";
    }
    result.reply += hexOf(message);
    result.meaning += meaning;
    const visca::Reply reply = visca::classifyReply(message);
    const bool firstAcknowledge = reply.kind == visca::ReplyKind::Acknowledge && !acknowledged_;
    if (firstAcknowledge) acknowledged_ = true;
    if (phase_ != Phase::Reply) return;
    // With a time-out of 1000 ms, an acknowledge 300 ms after the send moves the deadline from
    // 1000 to 1300 ms, and a second acknowledge leaves it there.
    if (!exchange_.over()) {
        // The completion's wait runs from the acknowledge; nothing else moves its end.
        if (firstAcknowledge) deadlineUs_ = clock_.nowUs() + std::int64_t{timeoutMs_} * 1000;
        return;
    }
    // A socket's completion answers a command the camera took, which it acknowledges first;
    // the interface clear's y0 50 and the broadcasts' replies come alone.
    socketCompletion_ = reply.kind == visca::ReplyKind::Completion && reply.socket != 0;
    const Outcome outcome = exchange_.outcome();
    if (outcome == Outcome::Failed) {
        std::string code;
        visca::appendHex2(code, exchange_.errorCode());
        endWrite(outcome, "the camera answered with error " + code);
    } else {
        endWrite(outcome, {});
    }
    // Lets a step without a pause go on at once instead of at the owner's next poll().
    poll();
}

// Closes one write, not the step: the pause runs even after a failure, and only then does
// afterWrite() judge. An exchange that ended as Completed can still fail the step, when a socket's
// completion came without an acknowledge.
void CommandRun::endWrite(Outcome outcome, const std::string &reason) {
    const RunStep &step = steps_[current_];
    StepResult &result = results_[current_];
    const std::int64_t now = clock_.nowUs();
    result.outcome = outcome;
    std::string why = reason;
    if (outcome == Outcome::Completed && socketCompletion_ && !acknowledged_)
        why = "completion without an acknowledge";
    // Keeps the slowest write of the step: 12, 30 and 18 ms leave 30.
    if (outcome == Outcome::Completed || outcome == Outcome::Answered)
        result.latencyUs = std::max(result.latencyUs, now - sentUs_);
    if (!why.empty() || (outcome != Outcome::Completed && outcome != Outcome::Answered)) {
        result.reason = why;
        writeFailed_ = true;
    }
    phase_ = Phase::Wait;
    waitUntilUs_ = now + std::int64_t{step.waitMs} * 1000;
}

// A repeat of 0 still means one write. A failure drops the repeats that are left: with repeat 5
// and the second write failing, the step ends with 2 sends.
void CommandRun::afterWrite() {
    const RunStep &step = steps_[current_];
    const int times = static_cast<int>(std::max<std::uint32_t>(step.repeat, 1));
    if (writeFailed_) {
        writeFailed_ = false;
        endStep(StepVerdict::Failed);
    } else if (results_[current_].sends >= times) {
        endStep(StepVerdict::Passed);
    } else {
        phase_ = Phase::Send;
    }
}

// The verdict is stored before the callback, so a stop() called from there finds the step no
// longer running and does not report it again; nextStep() then sees an inactive run and begins
// nothing.
void CommandRun::endStep(StepVerdict verdict) {
    StepResult &result = results_[current_];
    result.verdict = verdict;
    if (verdict == StepVerdict::Passed) ++passed_;
    if (verdict == StepVerdict::Failed || verdict == StepVerdict::Refused) ++failed_;
    if (onStepDone) onStepDone(current_, result);
    nextStep();
}

void CommandRun::nextStep() {
    if (!active()) return;
    if (++current_ < lastStep()) {
        beginStep();
        return;
    }
    // A pass that wrote nothing would only repeat itself: the run ends there.
    const bool again = (loops_ == 0 && sentThisPass_) || loop_ < loops_;
    // With loops_ at 3, the run starts over after passes 1 and 2 and ends after pass 3.
    if (!again) {
        // Steps back from one past the end, so current_ still names a step of the run.
        current_ = lastStep() - 1;
        setState(State::Finished);
        return;
    }
    ++loop_;
    sentThisPass_ = false;
    current_ = first_;
    beginStep();
}

void CommandRun::poll() {
    if (polling_) return;  // a reply heard while writing is handled by the poll under way
    polling_ = true;
    int writes = 0;
    while (active()) {
        if (phase_ == Phase::Send) {
            // A pause takes hold only before a write; a reply wait or step pause already begun
            // runs out first. After 64 writes the loop leaves, and nextWakeUs() gives the present
            // time so the owner comes straight back.
            if (state_ == State::Paused || writes == kWritesPerPoll) break;
            ++writes;
            send();
            continue;
        }
        const std::int64_t now = clock_.nowUs();
        if (phase_ == Phase::Reply) {
            if (now < deadlineUs_) break;
            endWrite(Outcome::NoReply, "no reply within " + std::to_string(timeoutMs_) + " ms");
            continue;
        }
        if (now < waitUntilUs_) break;
        afterWrite();
    }
    polling_ = false;
}

// -1 means there is no time to wake for: the run is not active, or it is paused before a write and
// resume() will poll by itself.
std::int64_t CommandRun::nextWakeUs() const {
    if (!active()) return -1;
    switch (phase_) {
        case Phase::Send:
            return state_ == State::Paused ? -1 : clock_.nowUs();
        case Phase::Reply:
            return deadlineUs_;
        case Phase::Wait:
            return waitUntilUs_;
    }
    return -1;
}

// Leaves passed_ and failed_ alone, so a step stopped midway counts in neither.
void CommandRun::stop() {
    if (!active()) return;
    StepResult &result = results_[current_];
    if (result.verdict == StepVerdict::Running) {
        result.verdict = StepVerdict::Stopped;
        result.outcome = Outcome::Stopped;
        if (onStepDone) onStepDone(current_, result);
    }
    setState(State::Stopped);
}

void CommandRun::pause() {
    if (state_ == State::Running) setState(State::Paused);
}

void CommandRun::resume() {
    if (state_ != State::Paused) return;
    setState(State::Running);
    poll();
}

void CommandRun::setState(State state) {
    // Stored before the callback, which may itself ask for the state.
    state_ = state;
    if (onStateChanged) onStateChanged(state);
}

}  // namespace station
