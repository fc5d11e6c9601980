// quelvane-cli run-in: the multi-camera pan-tilt run-in with no one at the screen. The
// device check counts the chain, each camera is asked its version and ID, then the step
// machine drives every camera through the run-in's positions, a tick a second, with the
// frames, order and waits of the window's run-in, until the end condition (a duration on
// the run's clock or a number of cycles) or an interrupt. Each camera's tally and verdict
// go to the results store as the run goes and to the JUnit and CSV reports at its end.
// With --port given more than once, the run goes over every line named (a serial chain and
// network cameras at once): each line has its device check and identities, and each tick
// moves the cameras of the first line, then those of the next.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "burnin/run_hand_over.h"
#include "burnin/runin_plan.h"
#include "burnin/runin_run.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/output.h"
#include "cli/station_line.h"
#include "net/device_name.h"
#include "results/recorder.h"
#include "results/report.h"
#include "results/run_report.h"
#include "results/store.h"

namespace cli {

namespace {

constexpr std::string_view kName = "run-in";
constexpr const char *kNoCameraAnswered = "no camera answered the device check";

burnin::EndCondition endOf(const Args &args) {
    burnin::EndCondition end;
    if (args.cycles > 0) {
        end.kind = burnin::EndCondition::Kind::Cycles;
        end.cycles = args.cycles;
    } else {
        end.kind = burnin::EndCondition::Kind::Duration;
        end.durationUs = args.durationUs;
    }
    return end;
}

results::VerdictRules rulesOf(const Args &args) {
    results::VerdictRules rules;
    rules.failOnFirstError = args.failError;
    rules.maxTimeoutsPerThousand = args.maxTimeouts;
    rules.failOnWrongAddress = args.failWrong;
    return rules;
}

std::string argumentProblem(const Args &args) {
    if ((args.cycles > 0) == (args.durationUs > 0)) return "give --duration TIME or --cycles N";
    if (!args.rest.empty()) return "unexpected argument '" + args.rest.front() + "'";
    return lineProblem(args, true);
}

// The run-in on one line: its waits poll the line's collector and may be ended by an
// interrupt.
class StationRunIn {
public:
    explicit StationRunIn(StationLine &line) : line_(line) {}

    void interrupt() {
        stopping_ = true;
        line_.interrupt();
    }
    bool stopping() const { return stopping_; }

    // Called at each poll of a wait: the run is handed to the store during long waits too.
    std::function<void()> duringWait;

    burnin::WaitEnd await(int budget, bool (*wanted)(const std::uint8_t *) = nullptr) {
        const auto poll = [this] {
            line_.poll();
            if (duringWait) duringWait();
        };
        return burnin::awaitReply(
            budget, {line_.collector(), wanted, poll, [this] { line_.pause(burnin::kPollPause); },
                     [this] { return !stopping_ && line_.lost().empty(); }});
    }

    // The device check: the cameras counted, 0 when none answered plausibly. A camera on
    // VISCA over IP has its address fixed at 1 and no Address Set: it is asked its version.
    int checkDevices(std::string &error) {
        if (net::isViscaOverIp(line_.device())) {
            if (!ask(1, "version").empty()) return 1;
            error = kNoCameraAnswered;
            return 0;
        }
        if (!line_.write(burnin::kAddressSetFrame, error)) return 0;
        const burnin::WaitEnd end = await(burnin::kCheckPolls, burnin::isAddressSetReply);
        const int count = burnin::countedCameras(end, line_.collected());
        if (burnin::plausibleCount(count)) return count;
        error = end == burnin::WaitEnd::Closed
                    ? "the device check counted " + std::to_string(count) + " cameras"
                    : kNoCameraAnswered;
        return 0;
    }

    results::Unit identify(int address) {
        results::Unit unit;
        unit.link = line_.device();
        unit.address = address;
        unit.version = ask(address, "version");
        unit.id = ask(address, "camera-id");
        return unit;
    }

    // One camera's position command and the wait for its acknowledge, told to the run as
    // the camera of its `link`.
    burnin::WaitEnd sendPosition(burnin::RunInRun &run, int link, int address, int kind) {
        std::uint8_t frame[burnin::kRunInFrameSize];
        const int length = burnin::positionFrame(address, kind, frame);
        std::string error;
        const std::span<const std::uint8_t> bytes{frame, static_cast<std::size_t>(length)};
        if (!line_.write(bytes, error) && !writeFailed_) {
            std::fprintf(stderr, "quelvane-cli run-in: %s\n", error.c_str());
            writeFailed_ = true;
        }
        run.sent(address, bytes, link);
        const burnin::WaitEnd end = await(burnin::kCommandPolls);
        run.waitEnded(address, end, {line_.collected(), line_.collectedCount()}, link);
        return end;
    }

private:
    std::string ask(int address, const char *inquiry) {
        std::uint8_t frame[burnin::kRunInFrameSize];
        const int length = burnin::identifyFrame(address, inquiry, frame);
        std::string answer, error;
        const int id = line_.feed.subscribe(
            [&](const feed::Record &r) { burnin::takeIdentifyAnswer(r, address, answer); });
        if (line_.write({frame, static_cast<std::size_t>(length)}, error))
            burnin::pollUntil(
                burnin::kIdentifyPolls, [this] { line_.poll(); }, [&] { return !answer.empty(); },
                [this] { line_.pause(burnin::kPollPause); });
        line_.feed.unsubscribe(id);
        return answer;
    }

    StationLine &line_;
    bool stopping_ = false;
    bool writeFailed_ = false;
};

// A line of the run: its run-in and the cameras its device check counted.
struct RunLine {
    std::unique_ptr<StationLine> line;
    std::unique_ptr<StationRunIn> runIn;
    int cameras = 0;
};

// The lines of a run, each run-in ended together.
class RunLines {
public:
    std::vector<RunLine> lines;

    StationLine &first() { return *lines.front().line; }
    void interrupt() {
        for (RunLine &l : lines)
            l.runIn->interrupt();
    }
    bool stopping() const { return !lines.empty() && lines.front().runIn->stopping(); }
    // Why a line went away, with its device when the run has several; "" while all are there.
    std::string lost() const {
        for (const RunLine &l : lines)
            if (std::string why = l.line->lost(); !why.empty())
                return lines.size() > 1 ? l.line->device() + ": " + why : why;
        return {};
    }
    bool going(const burnin::RunInRun &run) const {
        return !stopping() && lost().empty() && !run.endReached();
    }
};

// Opens every line the arguments name and checks its devices; false with `error`.
bool openLines(const Args &args, RunLines &run, std::string &error) {
    std::vector<std::string> ports = portsOf(args);
    if (ports.empty()) ports.emplace_back();  // the simulated chain
    for (const std::string &port : ports) {
        Args one = args;
        one.port = port;
        RunLine &l = run.lines.emplace_back();
        l.line = openStationLine(one, error);
        if (!l.line) return false;
        l.runIn = std::make_unique<StationRunIn>(*l.line);
    }
    return true;
}

bool checkLines(RunLines &run, std::string &error) {
    for (RunLine &l : run.lines) {
        l.cameras = l.runIn->checkDevices(error);
        if (l.cameras > 0) continue;
        if (run.stopping())
            error = "interrupted";
        else if (run.lines.size() > 1)
            error = l.line->device() + ": " + error;
        return false;
    }
    return true;
}

// A sending tick: every camera of every line, line after line, one after another.
void sendToAll(RunLines &lines, burnin::RunInRun &run, int kind) {
    for (std::size_t link = 0; link < lines.lines.size(); ++link) {
        RunLine &l = lines.lines[link];
        for (int address = 1; address <= l.cameras && !lines.stopping(); ++address)
            if (l.runIn->sendPosition(run, static_cast<int>(link), address, kind) ==
                burnin::WaitEnd::Ended)
                return;
    }
}

// Ticks of the step timer, a second apart on the run's clock, until the run's end or an
// interrupt. A tick that falls due while one is handled is not made up, as the window's
// timer does not make it up.
void runTicks(RunLines &lines, burnin::RunInRun &run, burnin::RunHandOver *handOver) {
    StationLine &line = lines.first();
    Progress progress;
    int step = 0, ticks = 0;
    std::chrono::steady_clock::time_point shownAt{};
    std::int64_t nextTickUs = line.clock().nowUs() + burnin::kStepTickUs;
    while (lines.going(run)) {
        while (!lines.stopping() && line.clock().nowUs() < nextTickUs)
            line.pause(static_cast<double>(nextTickUs - line.clock().nowUs()) / 1e6);
        if (lines.stopping()) break;
        const burnin::RunInStep &s = burnin::runInStep(step);
        if (burnin::sendsOnTick(s, ticks)) sendToAll(lines, run, s.kind);
        const int from = step;
        burnin::endOfTick(s, step, ticks);
        run.stepTaken(from, step);
        if (handOver) handOver->progress(run);
        const std::int64_t now = line.clock().nowUs();
        nextTickUs += burnin::kStepTickUs;
        if (nextTickUs <= now)
            nextTickUs += (now - nextTickUs) / burnin::kStepTickUs * burnin::kStepTickUs +
                          burnin::kStepTickUs;
        // A virtual run takes thousands of ticks a second: the line says where it is ten
        // times a second at most.
        const auto wallNow = std::chrono::steady_clock::now();
        if (wallNow - shownAt < std::chrono::milliseconds(100)) continue;
        shownAt = wallNow;
        const bool byCycles = run.endCondition().kind == burnin::EndCondition::Kind::Cycles;
        progress.show(static_cast<int>(byCycles ? run.cycles() : run.elapsedUs() / 1'000'000),
                      static_cast<int>(byCycles ? run.endCondition().cycles
                                                : run.endCondition().durationUs / 1'000'000),
                      std::string(byCycles ? "cycles done, " : "seconds run, ") +
                          std::to_string(run.failedCameras()) + " cameras failed");
    }
    progress.clear();
}

// "pass", "fail", or how the run ended for a camera not judged to its end ("stopped").
const char *verdictWord(results::CaseOutcome outcome) {
    if (outcome == results::CaseOutcome::Passed) return "pass";
    if (outcome == results::CaseOutcome::Failed) return "fail";
    return results::outcomeName(outcome);
}

void printCameras(const burnin::RunInRun &run) {
    const results::Suite suite = results::suiteOf(burnin::storedRunOf(run));
    for (std::size_t i = 0; i < run.tallies().size(); ++i) {
        const results::Tally &t = run.tallies()[i];
        const results::CaseOutcome outcome =
            i < suite.cases.size() ? suite.cases[i].outcome : results::CaseOutcome::Failed;
        std::printf("%s\t%s\t%s\n", results::cameraName(t.unit()).c_str(), verdictWord(outcome),
                    i < suite.cases.size() ? suite.cases[i].message.c_str() : "");
    }
    std::printf("run\t%s\t%lld %s\t%s\n", burnin::runStateText(run.info().state),
                static_cast<long long>(run.cycles()), run.cycles() == 1 ? "cycle" : "cycles",
                results::runClock(run.elapsedUs()).c_str());
    std::fflush(stdout);
}

// Waits until everything handed to the store is written: as long as the store takes writes
// (the last minutes of a long virtual run take a while), ten seconds at most once it refuses
// them, two minutes in all. False when something is left unwritten.
bool recordedAll(results::Recorder &recorder) {
    constexpr int kRefusedSeconds = 10, kMostSeconds = 120;
    int refused = 0;
    for (int waited = 0; waited < kMostSeconds; ++waited) {
        if (recorder.flush(1000)) return true;
        refused = recorder.writing() ? 0 : refused + 1;
        if (refused >= kRefusedSeconds) return false;
    }
    return false;
}

bool writeReports(const Args &args, const burnin::RunInRun &run) {
    const std::vector<results::Suite> suites{results::suiteOf(burnin::storedRunOf(run))};
    std::string error;
    if (!args.junit.empty() && !results::writeJUnit(args.junit, suites, error)) {
        cannotDo(kName, error);
        return false;
    }
    if (!args.csv.empty() && !results::writeCsv(args.csv, suites, error)) {
        cannotDo(kName, error);
        return false;
    }
    return true;
}

}  // namespace

int runRunIn(const Args &args) {
    if (const std::string problem = argumentProblem(args); !problem.empty())
        return cannotDo(kName, problem);
    if (!args.results.empty()) {
        // A store that cannot be opened is found before the run, not after 72 hours.
        results::Store store(args.results);
        if (!store.ok())
            return cannotDo(kName, "cannot open results store " +
                                       results::shownLocation(args.results) + ": " + store.error());
    }
    std::string error;
    RunLines lines;
    if (!openLines(args, lines, error)) return cannotDo(kName, error);
    Interrupt interrupt([&lines] { lines.interrupt(); });
    if (!checkLines(lines, error)) return cannotDo(kName, error);
    std::vector<results::Unit> units;
    std::vector<burnin::RunLink> links;
    for (RunLine &l : lines.lines) {
        for (int address = 1; address <= l.cameras; ++address)
            units.push_back(l.runIn->identify(address));
        StationLine *line = l.line.get();
        links.push_back(
            {{&line->feed, &line->tap(), [line] { return line->clock().nowUs(); }}, 0, l.cameras});
    }
    burnin::RunInRun run(endOf(args), rulesOf(args), std::move(units), lines.first().clock(),
                         burnin::kReplyBudgetUs, std::move(links));
    std::optional<results::Recorder> recorder;
    std::optional<burnin::RunHandOver> handOver;
    if (!args.results.empty()) {
        recorder.emplace(args.results);
        handOver.emplace([&recorder]() -> results::Recorder & { return *recorder; });
        handOver->start(run);
        // A camera's first failure is in the store at once, as the window records it.
        run.onFirstFailure = [&handOver, &run](int) { handOver->progress(run, true); };
        for (RunLine &l : lines.lines)
            l.runIn->duringWait = [&handOver, &run] { handOver->progress(run); };
    }
    runTicks(lines, run, handOver ? &*handOver : nullptr);
    const std::string lost = lines.lost();
    const bool ended = lines.stopping() || !lost.empty();
    run.finish(ended ? results::RunState::Stopped : results::RunState::Finished);
    bool unrecorded = false;
    if (handOver) {
        for (RunLine &l : lines.lines)
            l.runIn->duringWait = nullptr;
        handOver->end(run);
        unrecorded = !recordedAll(*recorder);
    }
    printCameras(run);
    if (!writeReports(args, run)) return kCannotDo;
    // The verdicts stand, but a run whose records are not all in the store is not a success.
    if (unrecorded)
        return cannotDo(kName, "the results are not all recorded in the results store (" +
                                   recorder->lastWarning() + ")");
    if (lines.stopping()) return cannotDo(kName, "interrupted; the results so far are written");
    if (!lost.empty())
        return cannotDo(kName, "the line was lost (" + lost + "); the results so far are written");
    return run.failedCameras() > 0 ? kVerdict : kSuccess;
}

}  // namespace cli
