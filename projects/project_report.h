// A project run told as a test report: one suite per run, one case per command run (position
// and name, and the loop in a run of more than one loop) with its verdict, latency, frame and
// replies. Every loop is kept: "loop 3: 5 Zoom Tele" for each command of each loop.
//
//   projects::RunRecord record;
//   record.begin(plan, steps.size());
//   run.onStepDone = [&](std::size_t step, const station::StepResult &r) {
//       record.add(run.loop(), step, r);
//   };
//   ... the run ...
//   record.end(run.state(), "stopped from the window");
//   results::Suite suite = projects::runSuite(project, steps, record, started, seconds);
#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "projects/project_records.h"
#include "results/report.h"
#include "station/command_run.h"

namespace projects {

// Every command run of a project run in the order they ended, loop by loop.
class RunRecord {
public:
    // Command runs kept one by one; beyond them (a run until stopped that goes on for days)
    // they are counted only, the failed ones with their first record.
    static constexpr std::size_t kMaxKept = 100'000;

    struct Entry {
        int loop = 1;
        std::size_t step = 0;
        station::StepResult result;
    };

    void begin(const station::RunPlan &plan, std::size_t stepCount);
    void add(int loop, std::size_t step, const station::StepResult &result);
    // How the run ended: Finished, or Stopped with why ("interrupted", "the line was lost").
    void end(station::CommandRun::State state, std::string why);

    const std::vector<Entry> &entries() const { return entries_; }
    int loopsBegun() const;  // the loop of the newest command run
    const station::RunPlan &plan() const { return plan_; }
    std::size_t stepCount() const { return stepCount_; }
    bool stopped() const { return state_ == station::CommandRun::State::Stopped; }
    bool finished() const { return state_ == station::CommandRun::State::Finished; }
    const std::string &why() const { return why_; }
    std::int64_t passedBeyond() const { return passedBeyond_; }
    std::int64_t failedBeyond() const { return failedBeyond_; }
    const Entry &firstFailedBeyond() const { return firstFailedBeyond_; }

private:
    station::RunPlan plan_;
    std::size_t stepCount_ = 0;
    std::vector<Entry> entries_;
    std::int64_t passedBeyond_ = 0, failedBeyond_ = 0;
    Entry firstFailedBeyond_;
    int lastLoop_ = 0;
    station::CommandRun::State state_ = station::CommandRun::State::Running;
    std::string why_;
};

// A run that went through one loop names its cases "3 Zoom Tele" as ever; a run that began
// several "loop 2: 3 Zoom Tele". A run stopped before its end says so: the property "state"
// "stopped", the command cut short a JUnit error ("stopped"), the commands of its loop not
// reached skipped; a run until stopped ends at its stop, and its cut command is skipped. A
// run still under way (exported from the window meanwhile) has the state "running" and a
// case that says it is not over (a JUnit error).
results::Suite runSuite(const ProjectInfo &project, std::span<const station::RunStep> steps,
                        const RunRecord &record, std::chrono::system_clock::time_point started,
                        double seconds);

}  // namespace projects
