#include "projects/project_report.h"

#include <cstdio>
#include <ctime>

#include "projects/project_edit.h"

namespace projects {

namespace {

std::string isoUtc(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

results::CaseOutcome outcomeOf(station::StepVerdict verdict) {
    switch (verdict) {
        case station::StepVerdict::Passed:
            return results::CaseOutcome::Passed;
        case station::StepVerdict::Failed:
        case station::StepVerdict::Refused:
            return results::CaseOutcome::Failed;
        default:
            return results::CaseOutcome::Skipped;
    }
}

}  // namespace

results::Suite runSuite(const ProjectInfo &project, std::span<const station::RunStep> steps,
                        std::span<const station::StepResult> results,
                        std::chrono::system_clock::time_point started, double seconds) {
    results::Suite suite;
    const std::string name = project.NameLen > 0 ? project.ProjectName : "project";
    suite.started = isoUtc(started);
    suite.name = name + " " + suite.started;
    suite.seconds = seconds;
    suite.properties = {{"project file", project.Path}};
    for (std::size_t i = 0; i < results.size() && i < steps.size(); ++i) {
        const station::StepResult &r = results[i];
        if (r.verdict == station::StepVerdict::NotRun) continue;
        CommandItem command;
        command.Frame = steps[i].frame;
        results::Case c;
        c.name = std::to_string(i + 1) + " " + frameName(command);
        c.className = "project";
        c.seconds = r.latencyUs < 0 ? 0.0 : static_cast<double>(r.latencyUs) / 1e6;
        c.outcome = outcomeOf(r.verdict);
        c.message = r.verdict == station::StepVerdict::Stopped ? "stopped" : r.reason;
        c.detail = r.reply;
        char latency[32] = "";
        if (r.latencyUs >= 0)
            std::snprintf(latency, sizeof latency, "%.3f", static_cast<double>(r.latencyUs) / 1e3);
        c.fields = {{"frame", frameText(command)},
                    {"sends", std::to_string(r.sends)},
                    {"latency ms", latency},
                    {"reply", r.reply},
                    {"meaning", r.meaning}};
        suite.cases.push_back(std::move(c));
    }
    return suite;
}

}  // namespace projects
