// From a project record to an INI object laid out as a project file.
#pragma once
#include "platform/ini/ini_kit.h"
#include "projects/project_records.h"
#include "projects/pure/project_notes.h"

namespace projects {

// Put one item into `section`. When the section already holds the key, a note
// "Inifile insert item Error <key> item already exists" is added, the value replaces the
// existing one in place, and 0 is returned; otherwise the item is added at the end and 1
// is returned.
int insertIntItem(IniText ini, const char *section, const char *key, long value,
                  ProjectNotes &notes);
int insertUIntItem(IniText ini, const char *section, const char *key, unsigned long value,
                   ProjectNotes &notes);
int insertStringItem(IniText ini, const char *section, const char *key, const char *text,
                     ProjectNotes &notes);

// Lays `project` out into the empty object `ini`: the Name section (through the insert
// functions), then one "Command n" section per command in list order, n = Order / 2, each a
// new section whose items are appended in file order. A command whose n is already taken by
// an earlier command gets the number after the highest used so far (with a note), so no
// command is lost; reading goes by position, so the commands come back in their order.
void buildProjectDocument(IniText ini, const ProjectInfo &project, ProjectNotes &notes);

}  // namespace projects
