// Reads arbitrary bytes as a project file, then checks that the record is self-consistent,
// that no length read from the file sized anything beyond its text, and that writing the
// record and reading it back gives the same record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/ini/ini_document.h"
#include "projects/pure/project_reader.h"
#include "projects/pure/project_writer.h"

namespace {

void check(bool condition, const char *what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void checkRecord(const ProjectInfo &project, std::size_t inputSize) {
    check(project.NameLen >= 0, "NameLen not negative");
    // NameLen counts the closing NUL, so "abc" has 4 and 0 goes with an empty name. HintLen
    // follows the same rule below.
    check(project.NameLen == 0
              ? project.ProjectName.empty()
              : static_cast<std::size_t>(project.NameLen) == project.ProjectName.size() + 1,
          "NameLen fits the name");
    // A length claimed in the file must not make the record larger than its text, so the input's
    // size bounds both the name and the number of commands.
    check(project.ProjectName.size() <= inputSize, "name no longer than the file");
    check(project.CommandList.size() <= inputSize, "no more commands than bytes");
    for (const CommandItem &command : project.CommandList) {
        check(command.HintLen == 0 ? command.Hint.empty()
                                   : command.HintLen == command.Hint.size() + 1,
              "HintLen fits the hint");
        check(command.Hint.find('\0') == std::string::npos, "no NUL inside a hint");
    }
}

void checkRoundTrip(const ProjectInfo &project) {
    platform::IniDocument written;
    projects::ProjectNotes notes;
    projects::buildProjectDocument(&written, project, notes);
    platform::IniDocument reread;
    reread.readFromText(written.writeToText());
    ProjectInfo back;
    projects::ProjectNotes readNotes;
    check(projects::readProjectDocument(reread, back, readNotes) == 0, "written project reads");
    // What the writer produces must give the reader nothing to log or to show in a popup.
    check(readNotes.log.empty() && readNotes.popups.empty(), "written project reads quietly");
    // A copy, because LogLen has to be cleared for the comparison while the caller's record stays
    // const.
    ProjectInfo expected = project;
    expected.LogLen = 0;  // read when present, never written
    check(back == expected, "record survives writing and reading");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    platform::IniDocument document;
    document.readFromText(std::string_view(reinterpret_cast<const char *>(data), size));
    ProjectInfo project;
    projects::ProjectNotes notes;
    const int result = projects::readProjectDocument(document, project, notes);
    check(result == 0 || result == -1, "result 0 or -1");
    // A refusal gives exactly one popup and leaves the project equal to a default one, with no
    // half-read fields.
    check(result == 0 || (notes.popups.size() == 1 && project == ProjectInfo{}),
          "refusal untouched");
    // A refused file has no record to check or write back.
    if (result != 0) return 0;
    checkRecord(project, size);
    checkRoundTrip(project);
    return 0;
}
