// The two tables of the project view, as row sources.
#include <string>

#include "projects/project_edit.h"
#include "projects/project_list.h"
#include "projects/project_view.h"

namespace {

// clang-format off
constexpr platform::TableColumn kCommandColumns[] = {
    {"#", 6}, {"Command", 26}, {"Frame", 48}, {"Wait (ms)", 9}, {"Repeat", 6},
    {"GetResponse", 11}, {"Hint", 22}, {"Result", 10}, {"Latency (ms)", 12}, {"Reply or reason", 0},
};

// rowCells fills its cells by number in this order, so a column moved here has to move there too.
constexpr platform::TableColumn kProjectColumns[] = {
    {"Name", 24}, {"File", 0}, {"Commands", 9}, {"Changes", 8},
};
// clang-format on

const station::StepResult *resultOf(const CommandRows &rows, std::size_t row) {
    // Results belong to the project that was run, so they are hidden while another one is shown.
    // Commands added after the run lie past the end of the results and have none.
    if (!rows.results || rows.ran != rows.project || row >= rows.results->size()) return nullptr;
    const station::StepResult &r = (*rows.results)[row];
    return r.verdict == station::StepVerdict::NotRun ? nullptr : &r;
}

// A negative time means none was measured and leaves the cell empty; 12345 us becomes "12.3".
std::string milliseconds(std::int64_t us) {
    if (us < 0) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(us) / 1000.0);
    return text;
}

// Row 0 is the start-up project, which is not in the list, so row n is IniFileList[n - 1]. With
// two projects, row 2 is the last and row 3 gives nullptr.
ProjectInfo *projectAt(std::size_t row) {
    if (row == 0) return startUpProject();
    return row <= IniFileList.size() ? &IniFileList[row - 1] : nullptr;
}

}  // namespace

std::span<const platform::TableColumn> CommandRows::columns() const {
    return kCommandColumns;
}

// Turns a row of the filtered table into an index into CommandList; -1 when no project is shown.
long CommandRows::position(long shown) const {
    return project ? filter.position(shown, project->CommandList.size()) : -1;
}

// The reverse of position, for finding the row of a given command under the current filter.
long CommandRows::shownRow(long position) const {
    return project ? filter.shownRow(position, project->CommandList.size()) : -1;
}

std::size_t CommandRows::rowCount() {
    return project ? filter.shownCount(project->CommandList.size()) : 0;
}

void CommandRows::rowCells(std::size_t shown, std::vector<std::string> &cells) {
    using projects::Field;
    // Clears what the caller's vector held and gives it one cell per column, so the early returns
    // leave blanks and the numbered writes stay in range.
    cells.assign(std::size(kCommandColumns), std::string());
    const long at = position(static_cast<long>(shown));
    if (at < 0) return;
    const auto row = static_cast<std::size_t>(at);
    const CommandItem &c = project->CommandList[row];
    // The number is the command's place in the project, not in the filtered table, so it stays the
    // same under a filter.
    cells[0] = std::to_string(row + 1);
    cells[1] = projects::frameName(c);
    cells[2] = projects::fieldText(c, Field::Frame);
    cells[3] = projects::fieldText(c, Field::Wait);
    cells[4] = projects::fieldText(c, Field::Repeat);
    cells[5] = projects::fieldText(c, Field::GetResponse);
    cells[6] = c.Hint;
    if (const station::StepResult *r = resultOf(*this, row)) {
        cells[7] = station::verdictName(r->verdict);
        cells[8] = milliseconds(r->latencyUs);
        // A reason goes first, followed by the reply if there was one: "reason: reply". Without a
        // reason the reply stands alone, or as "reply (meaning)".
        cells[9] = r->reason.empty()
                       ? r->reply + (r->meaning.empty() ? "" : " (" + r->meaning + ")")
                       : r->reason + (r->reply.empty() ? "" : ": " + r->reply);
        return;
    }
    // Reached only without a result: a command that has run shows its outcome, not the check of
    // its frame.
    const std::string problem = projects::frameProblem(c);
    if (!problem.empty()) {
        cells[7] = "cannot run";
        cells[9] = problem;
    }
}

// Follows the same precedence as rowCells, result first and frame problem second, so colour and
// text agree.
platform::RowTone CommandRows::rowTone(std::size_t shown) {
    using platform::RowTone;
    const long at = position(static_cast<long>(shown));
    if (at < 0) return RowTone::Plain;
    const auto row = static_cast<std::size_t>(at);
    if (const station::StepResult *r = resultOf(*this, row)) {
        switch (r->verdict) {
            case station::StepVerdict::Running:
                return RowTone::Teal;
            case station::StepVerdict::Passed:
                return RowTone::Green;
            case station::StepVerdict::Failed:
            case station::StepVerdict::Refused:
                return RowTone::Alert;
            // A stopped command ends up here; NotRun cannot, since resultOf has turned it into no
            // result.
            default:
                return RowTone::Grey;
        }
    }
    if (!projects::frameProblem(project->CommandList[row]).empty()) return RowTone::Warning;
    return RowTone::Plain;
}

std::span<const platform::TableColumn> ProjectRows::columns() const {
    return kProjectColumns;
}

// One more than the list, for the start-up project in row 0.
std::size_t ProjectRows::rowCount() {
    return IniFileList.size() + 1;
}

void ProjectRows::rowCells(std::size_t row, std::vector<std::string> &cells) {
    cells.assign(std::size(kProjectColumns), std::string());
    const ProjectInfo *p = projectAt(row);
    if (!p) return;
    cells[0] = row == 0 ? "(start-up project)" : p->NameLen > 0 ? p->ProjectName : "(no name)";
    cells[1] = p->Path.empty() ? "(no file)" : p->Path;
    cells[2] = std::to_string(p->CommandList.size());
    cells[3] = projectModified(*p) ? "* unsaved" : "";
}

platform::RowTone ProjectRows::rowTone(std::size_t row) {
    const ProjectInfo *p = projectAt(row);
    // Compares addresses, so two projects with equal contents are not both marked. It comes before
    // the row 0 test, so the start-up project is blue while it is current.
    if (p == ptSelectCommandList) return platform::RowTone::Blue;
    return row == 0 ? platform::RowTone::Grey : platform::RowTone::Plain;
}
