// quelvane-cli project run: a command project's file read as the window reads it, and its
// commands run in order with the window's Wait, Repeat and GetResponse, one result line a
// command on stdout and the run as a JUnit or CSV report at the end (or at an interrupt,
// the commands not reached left out and the one under way marked stopped).
#include <chrono>
#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/output.h"
#include "cli/station_line.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_kit.h"
#include "projects/project_edit.h"
#include "projects/project_report.h"
#include "projects/project_steps.h"
#include "projects/pure/project_reader.h"
#include "results/report.h"

namespace cli {

namespace {

constexpr std::string_view kName = "project run";

// Reads the project as the window loads it; false with `error` (one line) when the file
// cannot be read or is no project.
bool readProject(const std::string &path, ProjectInfo &project, std::string &error) {
    std::unique_ptr<platform::IniDocument, void (*)(IniText)> ini(Ini_New(0), Ini_Dispose);
    if (Ini_ReadFromFile(ini.get(), path.c_str()) < 0) {
        error = "cannot read " + path + ": " + platform::lastIniFileError();
        return false;
    }
    projects::ProjectNotes notes;
    if (projects::readProjectDocument(*ini, project, notes) != 0) {
        error = path + " is not a command project (its first section is not [Name])";
        return false;
    }
    // What reading noted (a text cut short, a bad section name) is said, not fatal.
    for (std::string line : notes.log) {
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty())
            std::fprintf(stderr, "quelvane-cli project run: %s: %s\n", path.c_str(), line.c_str());
    }
    project.Path = path;
    if (project.CommandList.empty()) {
        error = path + " holds no commands";
        return false;
    }
    return true;
}

class LineClock final : public station::RunClock {
public:
    explicit LineClock(StationLine &line) : line_(line) {}
    std::int64_t nowUs() override { return line_.clock().nowUs(); }

private:
    StationLine &line_;
};

class LineWriter final : public station::RunLine {
public:
    explicit LineWriter(StationLine &line) : line_(line) {}
    bool write(std::span<const std::uint8_t> message, std::string &error) override {
        return line_.write(message, error);
    }

private:
    StationLine &line_;
};

void printStep(const ProjectInfo &project, std::size_t step, const station::StepResult &r) {
    std::printf("%zu\t%s\t%s\t%s\t%s\n", step + 1,
                projects::frameName(project.CommandList[step]).c_str(),
                station::verdictName(r.verdict), r.reply.c_str(),
                r.verdict == station::StepVerdict::Passed ? r.meaning.c_str() : r.reason.c_str());
    std::fflush(stdout);
}

}  // namespace

int runProject(const Args &args) {
    if (args.rest.empty() || args.rest[0] != "run")
        return cannotDo("project", "give 'project run FILE'");
    if (args.rest.size() != 2) return cannotDo(kName, "give one project FILE");
    if (const std::string problem = lineProblem(args); !problem.empty())
        return cannotDo(kName, problem);
    ProjectInfo project;
    std::string error;
    if (!readProject(args.rest[1], project, error)) return cannotDo(kName, error);
    std::unique_ptr<StationLine> line = openStationLine(args, error);
    if (!line) return cannotDo(kName, error);

    const std::vector<station::RunStep> steps = projects::runSteps(project);
    LineClock clock(*line);
    LineWriter writer(*line);
    station::CommandRun run(clock, writer);
    Progress progress;
    run.onStepBegun = [&](std::size_t step) {
        progress.show(static_cast<int>(step) + 1, static_cast<int>(steps.size()),
                      "loop " + std::to_string(run.loop()));
    };
    station::RunPlan plan;
    plan.loops = args.loops;
    plan.timeoutMs = args.timeoutMs;
    projects::RunRecord record;
    record.begin(plan, steps.size());
    run.onStepDone = [&](std::size_t step, const station::StepResult &r) {
        progress.clear();
        printStep(project, step, r);
        record.add(run.loop(), step, r);
    };
    const int feedId = line->feed.subscribe([&run](const feed::Record &r) {
        if (r.direction == visca::Direction::FromCamera) run.heard(r.bytes, r.decoded);
    });
    Interrupt interrupt([&] {
        run.stop();
        line->interrupt();
    });
    const auto started = std::chrono::system_clock::now();
    run.start(steps, plan);
    for (run.poll(); run.active(); run.poll()) {
        if (!line->lost().empty()) {
            run.stop();  // every write would fail as fast as it is made
            break;
        }
        line->waitFor(run.nextWakeUs());
        line->poll();
    }
    progress.clear();
    line->feed.unsubscribe(feedId);
    const double seconds =
        std::chrono::duration<double>(std::chrono::system_clock::now() - started).count();
    const std::string lost = line->lost();
    record.end(run.state(), !lost.empty()          ? "the line was lost: " + lost
                            : interrupt.happened() ? "interrupted"
                                                   : "");
    const std::vector<results::Suite> suites{
        projects::runSuite(project, steps, record, started, seconds)};
    if (!args.junit.empty() && !results::writeJUnit(args.junit, suites, error))
        return cannotDo(kName, error);
    if (!args.csv.empty() && !results::writeCsv(args.csv, suites, error))
        return cannotDo(kName, error);
    std::printf("run\t%s\t%d passed\t%d failed\n",
                run.state() == station::CommandRun::State::Stopped ? "stopped" : "finished",
                run.passed(), run.failed());
    if (!lost.empty())
        return cannotDo(kName, "the line was lost (" + line->device() + ": " + lost +
                                   "); the results so far are written");
    if (run.state() == station::CommandRun::State::Stopped)
        return cannotDo(kName, "interrupted; the results so far are written");
    return run.failed() > 0 ? kVerdict : kSuccess;
}

}  // namespace cli
