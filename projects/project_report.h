// A project run told as a test report: one suite per run, one case per command the run
// reached (position and name), with its verdict, latency, frame and replies.
#pragma once
#include <chrono>
#include <span>

#include "projects/project_records.h"
#include "results/report.h"
#include "station/command_run.h"

namespace projects {

results::Suite runSuite(const ProjectInfo &project, std::span<const station::RunStep> steps,
                        std::span<const station::StepResult> results,
                        std::chrono::system_clock::time_point started, double seconds);

}  // namespace projects
