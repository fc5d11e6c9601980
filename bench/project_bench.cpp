// Saving and loading command projects of 1,000, 10,000 and 100,000 commands through the
// project file (real files, written atomically with fsync), and the two halves without files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/ini/ini_document.h"
#include "projects/project_file.h"
#include "projects/project_view.h"
#include "projects/pure/project_reader.h"
#include "projects/pure/project_writer.h"
#include "tests/projects/sim_run.h"

namespace {

ProjectInfo makeProject(int commands) {
    ProjectInfo project;
    project.ProjectName = "Benchmark project";
    project.NameLen = static_cast<std::int32_t>(project.ProjectName.size() + 1);
    for (int i = 0; i < commands; ++i) {
        CommandItem command;
        command.Order = 2 * (i + 1);
        const std::uint8_t frame[] = {0x81, 0x01, 0x04, 0x47, 0x00, 0x00, 0x00, 0x00, 0xFF};
        std::copy(std::begin(frame), std::end(frame), command.Frame.begin());
        command.Frame[4] = static_cast<std::uint8_t>(i & 0x0F);
        command.Wait = 500;
        command.GetResponse = 1;
        command.Repeat = static_cast<std::uint32_t>(i % 7);
        command.Hint = "Zoom \"direct\" position\t" + std::to_string(i);
        command.HintLen = static_cast<std::uint32_t>(command.Hint.size() + 1);
        project.CommandList.push_back(std::move(command));
    }
    return project;
}

std::string benchPath() {
    return "/tmp/quelvane_project_bench_" + std::to_string(getpid()) + ".ini";
}

void BM_ProjectSave(benchmark::State &state) {
    const ProjectInfo project = makeProject(static_cast<int>(state.range(0)));
    const std::string path = benchPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveProjectIni(path, project));
    std::remove(path.c_str());
}

void BM_ProjectLoad(benchmark::State &state) {
    const std::string path = benchPath();
    SaveProjectIni(path, makeProject(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ProjectInfo project;
        benchmark::DoNotOptimize(LoadProjectIni(path, project));
    }
    std::remove(path.c_str());
}

// Records to file text, without the file.
void BM_ProjectBuildText(benchmark::State &state) {
    const ProjectInfo project = makeProject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        platform::IniDocument document;
        projects::ProjectNotes notes;
        projects::buildProjectDocument(&document, project, notes);
        benchmark::DoNotOptimize(document.writeToText().size());
    }
}

// File text to records, without the file.
void BM_ProjectReadText(benchmark::State &state) {
    platform::IniDocument written;
    projects::ProjectNotes notes;
    projects::buildProjectDocument(&written, makeProject(static_cast<int>(state.range(0))), notes);
    const std::string text = written.writeToText();
    for (auto _ : state) {
        platform::IniDocument document;
        document.readFromText(text);
        ProjectInfo project;
        benchmark::DoNotOptimize(projects::readProjectDocument(document, project, notes));
    }
}

// What opening a loaded project in the view adds: the table asks for the row count and the
// cells of the rows on the screen (40), with their names decoded; nothing is done per row
// of the project.
void BM_ProjectViewOpen(benchmark::State &state) {
    ProjectInfo project = makeProject(static_cast<int>(state.range(0)));
    std::vector<std::string> cells;
    for (auto _ : state) {
        CommandRows rows;
        rows.project = &project;
        const std::size_t count = rows.rowCount();
        for (std::size_t row = 0; row < 40 && row < count; ++row) {
            rows.rowCells(row, cells);
            benchmark::DoNotOptimize(rows.rowTone(row));
        }
        benchmark::DoNotOptimize(cells.data());
    }
}

// A screen of rows deep in the project, as scrolling shows it.
void BM_ProjectViewScroll(benchmark::State &state) {
    ProjectInfo project = makeProject(static_cast<int>(state.range(0)));
    CommandRows rows;
    rows.project = &project;
    std::vector<std::string> cells;
    std::size_t first = 0;
    for (auto _ : state) {
        first = (first + 7919) % (project.CommandList.size() - 40);
        for (std::size_t row = first; row < first + 40; ++row)
            rows.rowCells(row, cells);
        benchmark::DoNotOptimize(cells.data());
    }
}

// Typing a filter over a project: the commands chosen afresh by their name, frame and hint,
// with a text that one command in sixteen holds in its frame (and none in its name or hint).
void BM_ProjectViewFilter(benchmark::State &state) {
    const ProjectInfo project = makeProject(static_cast<int>(state.range(0)));
    projects::CommandFilter filter;
    for (auto _ : state) {
        filter.choose(project.CommandList, "47 05");
        benchmark::DoNotOptimize(filter.shownCount(project.CommandList.size()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The run's own work per command, against the simulated chain in virtual time (no wire time,
// no waits): writing, the reply wait, the replies framed and decoded, the step's result. The
// chain's own work is included, so this is an upper bound of the run's overhead.
void BM_RunnerPerCommand(benchmark::State &state) {
    station::RunStep step;
    const std::uint8_t frame[] = {0x81, 0x01, 0x04, 0x07, 0x02, 0xFF};
    std::copy(std::begin(frame), std::end(frame), step.frame.begin());
    step.getResponse = state.range(0) != 0;
    const std::vector<station::RunStep> steps(1000, step);
    for (auto _ : state) {
        projects::testing::SimRun sim({});
        sim.run.start(steps, station::RunPlan{});
        sim.runToEnd();
        benchmark::DoNotOptimize(sim.run.passed());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(steps.size()));
}

}  // namespace

BENCHMARK(BM_ProjectViewOpen)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectViewScroll)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectViewFilter)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerPerCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectBuildText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectReadText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
