// The project view's run and recording: the run writes on the link the panels use while it
// holds the line (their frames are refused meanwhile), hears the replies through the feed,
// and goes on at the timer's ticks; recording takes the panels' frames from the feed.
#include <algorithm>
#include <ctime>

#include "app/quelvane.h"
#include "app/session.h"
#include "platform/ui.h"
#include "projects/project_list.h"
#include "projects/project_report.h"
#include "projects/project_steps.h"
#include "projects/project_view.h"
#include "protocol/link.h"
#include "resources/project_view_panel.h"

namespace {

constexpr const char *kRunTitle = "\n=========  Project command  =========\n";
// The line is taken and released under this same text, and other messages may show it as the
// holder's name.
constexpr const char *kLineHolder = "the project run";
// Bounds of the timer interval: at least 1 ms for a wait that is already over, at most 50 ms for a
// distant one.
constexpr int kFastestTickMs = 1;
constexpr int kSlowestTickMs = 50;

constexpr int kRunButtons[] = {PROJVIEW_RUN_ALL, PROJVIEW_RUN_FROM, PROJVIEW_RUN_ONE};

// The run buttons and the pair Pause and Stop are dimmed in opposition, so a run cannot be started
// from the panel while one is active.
void showRunState(ProjectView &v) {
    const bool active = v.run.active();
    for (int button : kRunButtons)
        SetCtrlAttribute(v.panel, button, ATTR_DIMMED, active ? 1 : 0);
    SetCtrlAttribute(v.panel, PROJVIEW_PAUSE, ATTR_DIMMED, active ? 0 : 1);
    SetCtrlAttribute(v.panel, PROJVIEW_STOP, ATTR_DIMMED, active ? 0 : 1);
}

// An idle run has no line and gives an empty text. The run counts commands from 0, the text from
// 1.
std::string runLine(const ProjectView &v) {
    using State = station::CommandRun::State;
    const station::CommandRun &r = v.run;
    std::string text;
    switch (r.state()) {
        case State::Running:
            text = "Running command " + std::to_string(r.current() + 1);
            break;
        case State::Paused:
            text = "Paused before command " + std::to_string(r.current() + 1);
            break;
        case State::Stopped:
            text = "Run stopped";
            break;
        case State::Finished:
            text = "Run finished";
            break;
        case State::Idle:
            return {};
    }
    text += ", loop " + std::to_string(r.loop()) + ": " + std::to_string(r.passed()) + " passed, " +
            std::to_string(r.failed()) + " failed";
    return text;
}

// The timer wakes the run when its next wait ends (a reply wakes it at once through the feed).
void schedule(ProjectView &v) {
    // A negative wake time means there is no wait to time. An active run then keeps the slow tick,
    // and an inactive one turns the timer off.
    const std::int64_t wake = v.run.nextWakeUs();
    if (!v.run.active() || wake < 0) {
        SetCtrlAttribute(v.panel, PROJVIEW_TICK, ATTR_ENABLED, v.run.active() ? 1 : 0);
        SetCtrlAttribute(v.panel, PROJVIEW_TICK, ATTR_INTERVAL, kSlowestTickMs);
        return;
    }
    // Whole milliseconds, cut down: 12300 us ahead gives 12, while 700 us gives 0 and is raised to
    // 1. A wait of 200 ms is cut to 50; that tick comes early, polls, and schedules the rest.
    const std::int64_t ms = (wake - v.clock.nowUs()) / 1000;
    SetCtrlAttribute(
        v.panel, PROJVIEW_TICK, ATTR_INTERVAL,
        static_cast<int>(std::clamp<std::int64_t>(ms, kFastestTickMs, kSlowestTickMs)));
    SetCtrlAttribute(v.panel, PROJVIEW_TICK, ATTR_ENABLED, 1);
}

// Called after every step that may change the run (start, reply, tick, button). It is the one
// place where a run that ended by itself gives the line back, so a new path that moves the run has
// to end here too.
void runChanged(ProjectView &v) {
    TableRowsChanged(v.panel, PROJVIEW_COMMANDS, 1);
    SetTableStatusText(v.panel, PROJVIEW_COMMANDS, runLine(v).c_str());
    if (!v.run.active()) {
        session().lineHold.release(kLineHolder);
        const auto elapsed = std::chrono::system_clock::now() - v.started;
        v.runSeconds = std::chrono::duration<double>(elapsed).count();
    }
    showRunState(v);
    schedule(v);
}

// The line is taken last, after the checks that can refuse the start, so no early return leaves it
// held.
void startRun(ProjectView &v, int button) {
    if (ConnectStatus == 0) {
        MessagePopup("Error", kPortNotConnectText);
        return;
    }
    ProjectInfo &p = *ptSelectCommandList;
    const long row = selectedCommand(v);
    // Run from and run one need a selected command; run all ignores the selection.
    if (button != PROJVIEW_RUN_ALL && row < 0) {
        SetTableStatusText(v.panel, PROJVIEW_COMMANDS, "Choose the command to run from first");
        return;
    }
    if (!session().lineHold.take(kLineHolder)) {
        SetTableStatusText(
            v.panel, PROJVIEW_COMMANDS,
            ("Not run: " + session().lineHold.holder + " is using the line").c_str());
        return;
    }
    station::RunPlan plan;
    GetCtrlVal(v.panel, PROJVIEW_LOOPS, plan.loops);
    GetCtrlVal(v.panel, PROJVIEW_TIMEOUT, plan.timeoutMs);
    if (button != PROJVIEW_RUN_ALL) plan.from = static_cast<std::size_t>(row);
    // Replaces the loops read from the panel: a single command is run once.
    if (button == PROJVIEW_RUN_ONE) plan.count = 1, plan.loops = 1;
    v.steps = projects::runSteps(p);
    // Kept apart from the current project, which may change during the run: the export uses
    // running, and the result columns compare ran with the project shown.
    v.running = &p;
    v.commands.ran = &p;
    v.started = std::chrono::system_clock::now();
    // The port is fixed for the whole run. WindowLine writes to it and take accepts replies from
    // it alone, so choosing another camera link meanwhile does not split the run.
    v.line.port = protocol::link().port();
    // The record and the callback are set up before start, so no command can end unrecorded. The
    // callback holds the view by reference, which therefore has to outlive the run.
    v.record.begin(plan, v.steps.size());
    v.run.onStepDone = [&v](std::size_t step, const station::StepResult &r) {
        v.record.add(v.run.loop(), step, r);
    };
    v.run.start(v.steps, plan);
    runChanged(v);
}

void recordFrame(ProjectView &v, const feed::Record &r) {
    ProjectInfo &p = *ptSelectCommandList;
    // Starts as zeros, so a shorter message is padded: 6 bytes leave the last 10 at 0.
    std::array<std::uint8_t, 16> frame{};
    // A frame that does not fit the 16 stored bytes is left out whole, not cut; this also keeps
    // the copy below inside the array.
    if (r.overlong || r.bytes.size() > frame.size()) return;
    std::copy(r.bytes.begin(), r.bytes.end(), frame.begin());
    // Added at the end through the project's history and not straight into CommandList, so that
    // the history knows of the change.
    historyOf(p).insert(p, p.CommandList.size(), {projects::newCommand(p, frame)});
    filterCommands(v, true);
    // The projects table shows the number of commands and the unsaved mark, and both may have
    // changed.
    TableRowsChanged(v.panel, PROJVIEW_PROJECTS, 1);
    showCommands(v);
}

// An active run comes before recording, so the frames the run itself sends are not recorded as new
// commands.
void take(ProjectView &v, const feed::Record &r) {
    if (v.run.active()) {
        // Replies count only from the link the run writes to (the camera link chosen when
        // it started).
        if (r.direction != visca::Direction::FromCamera || r.link != v.line.port)
            return;
        // The reply may end the current wait, so the run is shown and scheduled anew at once
        // instead of at the next tick.
        v.run.heard(r.bytes, r.decoded);
        runChanged(v);
        return;
    }
    if (v.recording && r.direction == visca::Direction::ToCamera) recordFrame(v, r);
}

}  // namespace

// A steady clock, so setting the system time does not stretch or cut the waits. schedule compares
// wake times with this same clock.
std::int64_t WindowClock::nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool WindowLine::write(std::span<const std::uint8_t> message, std::string &error) {
    protocol::Link &link = protocol::linkOf(port);
    // Marks this write as the holder's own while the line is held. It covers the write and its
    // trace only and is cleared before either return.
    session().lineHold.holderWriting = true;
    const int written = link.write(message);
    link.trace(kRunTitle, feed::TraceLayout::BlankAfterEach, message);
    session().lineHold.holderWriting = false;
    // Only a complete write counts. A negative result is reported as a closed port, and 3 bytes of
    // 6 as "short write: 3 of 6 bytes".
    if (written == static_cast<int>(message.size())) return true;
    error = written < 0 ? "the port is not open"
                        : "short write: " + std::to_string(written) + " of " +
                              std::to_string(message.size()) + " bytes";
    return false;
}

// Makes the table's selection follow the run and connects the view to the feed. The feed keeps a
// reference to the view until uninstallProjectRun unsubscribes it.
void installProjectRun(ProjectView &v) {
    v.run.onStepBegun = [&v](std::size_t step) { selectCommand(v, static_cast<long>(step)); };
    v.feedId = session().feed.subscribe([&v](const feed::Record &r) { take(v, r); });
    showRunState(v);
}

void uninstallProjectRun(ProjectView &v) {
    // Cleared before the stop, so that stopping cannot select a command in a view that is going
    // away.
    v.run.onStepBegun = nullptr;
    v.run.stop();
    // runChanged is not called on this path, so the line has to be released here.
    session().lineHold.release(kLineHolder);
    session().feed.unsubscribe(v.feedId);
}

// One callback for all run buttons: Stop, Pause (which also resumes), and otherwise a start if no
// run is active.
int ProjectViewRun(int, int control, int event, void *, int, int) {
    ProjectView *v = projectView();
    if (event != EVENT_COMMIT || !v) return 0;
    if (control == PROJVIEW_STOP) {
        v->run.stop();
    } else if (control == PROJVIEW_PAUSE) {
        if (v->run.state() == station::CommandRun::State::Paused)
            v->run.resume();
        else
            v->run.pause();
    } else if (!v->run.active()) {
        startRun(*v, control);
        // Returns without runChanged: startRun has called it if the run began, and if not, the
        // call would overwrite the message saying why.
        return 0;
    }
    runChanged(*v);
    return 0;
}

int ProjectViewTick(int, int, int event, void *, int, int) {
    ProjectView *v = projectView();
    if (event != EVENT_TIMER_TICK || !v) return 0;
    // Lets the run act on waits that are over; runChanged then sets the timer for the next one.
    v->run.poll();
    runChanged(*v);
    return 0;
}

int ProjectViewRecord(int panel, int control, int event, void *, int, int) {
    ProjectView *v = projectView();
    if (event != EVENT_COMMIT || !v) return 0;
    int on = 0;
    GetCtrlVal(panel, control, on);
    // Only sets the flag that take reads. With a run active it has no effect until the run is
    // over.
    v->recording = on != 0;
    SetTableStatusText(
        v->panel, PROJVIEW_COMMANDS,
        v->recording ? "Recording: frames the panels send are added at the end" : "Recording off");
    return 0;
}

int ProjectViewExport(int, int control, int event, void *, int, int) {
    ProjectView *v = projectView();
    if (event != EVENT_COMMIT || !v) return 0;
    // Needs a run that was started; one still under way may be exported too.
    if (!v->running || v->run.state() == station::CommandRun::State::Idle) {
        SetTableStatusText(v->panel, PROJVIEW_COMMANDS, "No run to export yet");
        return 0;
    }
    const bool csv = control == PROJVIEW_EXPORT_CSV;
    std::string path;
    const int chosen =
        FileSelectPopup("", csv ? "project-run.csv" : "project-run.xml", csv ? "*.csv" : "*.xml",
                        csv ? "Results CSV" : "Results JUnit", VAL_SAVE_BUTTON, 0, 0, 1, 1, path);
    if (chosen == VAL_NO_FILE_SELECTED || path.empty()) return 0;
    // Stores the state as of now. For an active run that is neither Stopped nor Finished, so the
    // suite gets its "run under way" case; a later export stores the state again.
    v->record.end(v->run.state(), v->run.state() == station::CommandRun::State::Stopped
                                      ? "stopped from the window"
                                      : "");
    // Uses the project and steps of the run, not the current project, which may be another one by
    // now.
    const results::Suite suite =
        projects::runSuite(*v->running, v->steps, v->record, v->started, v->runSeconds);
    std::string error;
    const bool written =
        csv ? results::writeCsv(path, {suite}, error) : results::writeJUnit(path, {suite}, error);
    if (!written) {
        MessagePopup("Export", (error + "\n").c_str());
        return 0;
    }
    SetTableStatusText(v->panel, PROJVIEW_COMMANDS, ("Results written to " + path).c_str());
    return 0;
}
