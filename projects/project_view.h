// The project view: the current project's commands in a table (a row source over the
// records, no widget per row) with the editor of the selected command, the loaded projects to
// switch between, recording the panels' frames into the project, and running it on the line
// the panels use. Shown as a tab beside the message log.
#pragma once
#include <chrono>
#include <cstddef>
#include <map>
#include <vector>

#include "platform/row_source.h"
#include "projects/command_filter.h"
#include "projects/project_edit.h"
#include "projects/project_records.h"
#include "projects/project_report.h"
#include "station/command_run.h"

// The rows of the command table: the shown project's commands the filter lets through, each
// with its position in the project, and the last run's results.
class CommandRows : public platform::RowSource {
public:
    std::span<const platform::TableColumn> columns() const override;
    std::size_t rowCount() override;
    void rowCells(std::size_t row, std::vector<std::string> &cells) override;
    platform::RowTone rowTone(std::size_t row) override;

    ProjectInfo *project = nullptr;
    const ProjectInfo *ran = nullptr;  // the project the results belong to
    const std::vector<station::StepResult> *results = nullptr;
    projects::CommandFilter filter;

    // The position in the project of a shown row, -1 for none; the shown row of a position.
    long position(long shown) const;
    long shownRow(long position) const;
};

// The rows of the project table: the start-up project, then the project list.
class ProjectRows : public platform::RowSource {
public:
    std::span<const platform::TableColumn> columns() const override;
    std::size_t rowCount() override;
    void rowCells(std::size_t row, std::vector<std::string> &cells) override;
    platform::RowTone rowTone(std::size_t row) override;
};

// The window's side of a run: the monotonic clock, and the serial link with the line held.
class WindowClock : public station::RunClock {
public:
    std::int64_t nowUs() override;
};

// The link a run writes to and hears: the camera link chosen when the run started, held
// for the whole run whatever is chosen meanwhile.
class WindowLine : public station::RunLine {
public:
    bool write(std::span<const std::uint8_t> message, std::string &error) override;
    int port = 0;
};

struct ProjectView {
    int panel = 0;
    int host = 0;
    int feedId = 0;
    CommandRows commands;
    ProjectRows projects;
    bool recording = false;

    // The run: its steps are copied from the project when it starts.
    WindowClock clock;
    WindowLine line;
    station::CommandRun run{clock, line};
    std::vector<station::RunStep> steps;
    projects::RunRecord record;  // every command run of the run, loop by loop, for its reports
    ProjectInfo *running = nullptr;
    std::chrono::system_clock::time_point started;
    double runSeconds = 0;
};

// Start-up: loads the project panel beside the main panel's message log. Installed again,
// it starts afresh.
void InstallProjectView();
void removeProjectView();
ProjectView *projectView();  // nullptr while none is installed

// The undo history of a project (kept per project of this session).
projects::EditHistory &historyOf(const ProjectInfo &project);
bool projectModified(const ProjectInfo &project);

// What the project list tells the view: the list or the current project changed, a project
// was saved to its file, the list started afresh.
void projectListChanged();
void projectSaved(const ProjectInfo &project);
void forgetProjectHistories();
// Before a load of `path`: asks what to do with unsaved changes of a project of that file.
// False when the operator chose to stay.
bool mayLoadOver(const std::string &path);

// Shared by the view's files.
void showCommands(ProjectView &view);  // the table, the editor and the buttons afresh
void commandStatus(ProjectView &view, const std::string &text);
long selectedCommand(const ProjectView &view);         // its position in the project, -1 for none
void selectCommand(ProjectView &view, long position);  // no row when the filter hides it
// Chooses the rows afresh from the filter's text after the text or the project changed;
// `appended`: only commands were added at the project's end (the table keeps following it).
void filterCommands(ProjectView &view, bool appended = false);
// The run's and the recording's hold on the feed (project_run_view.cpp).
void installProjectRun(ProjectView &view);
void uninstallProjectRun(ProjectView &view);
