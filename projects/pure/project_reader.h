// From an INI object read off a project file to a project record.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/ini/ini_document.h"
#include "projects/project_records.h"
#include "projects/pure/project_notes.h"

namespace projects {

inline constexpr const char *kLoadProjectTitle = "Load Project";
inline constexpr const char *kSelectOtherFile = "Please Select Other file";
inline constexpr const char *kSscanfCountNote = "LoadIniFileFunction: sscanf count ! = 2\n";
inline constexpr const char *kWrongSectionNote = "LoadIniFileFunction: Read wrong section\n";
inline constexpr const char *kLoadProjectIniTitle = "LoadProjectIni";
inline constexpr const char *kInsertCommandError = "Error Inserting command";

// Far longer than any project name or hint a person types (the new-project popup takes 127
// characters). A longer one, such as " Line" items joined into megabytes, is cut to this.
inline constexpr std::size_t kLongestText = 4096;

// A section name split as the format "%s %d" splits it: `fields` is how many of the two
// (a word, then an integer after optional blanks) were found.
struct SectionNameParts {
    int fields = 0;
    std::string_view word;
};
SectionNameParts splitSectionName(std::string_view name);

// Fills NameLen, ProjectName, LogLen and a new CommandList of `project` from `document`
// (Order and Path stay the caller's). Returns 0, or -1 when the first section is not "Name";
// then `project` is untouched. Commands are read from their sections by position, in file
// order, so two sections of the same name each give their own command. A key that is
// missing or not a valid number leaves its field 0. A text keeps at most NameLen - 1 (HintLen
// - 1) characters and at most kLongestText; the length itself is kept as the file has it
// unless it is larger than the file the document was read from or the text was longer than
// kLongestText, when it is cut down to what the kept text holds + 1 (noted).
int readProjectDocument(const platform::IniDocument &document, ProjectInfo &project,
                        ProjectNotes &notes);

}  // namespace projects
