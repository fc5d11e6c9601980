// The project file: writing a project to its INI file and reading it back, with what the
// operator must learn shown in the message log and in popups.
#pragma once
#include <string>

#include "platform/ini/ini_kit.h"
#include "projects/project_records.h"
#include "projects/pure/project_notes.h"

// Replaces the file at `path` with `project`. Returns 0 when written; -1 when nothing was
// written: no path (silently: the project has no file yet), no memory for the INI object,
// or a failed write (both logged, a failed write with the file and the system's reason,
// which platform::lastIniFileError() then holds). The previous file survives a failed write.
int SaveProjectIni(const std::string &path, const ProjectInfo &project);

// Fills NameLen, ProjectName, LogLen and CommandList of `project` from the file at `path`.
// Returns 0, or -1 (logged with the file and the system's reason, or shown in a popup) when
// the file cannot be read (missing, no permission, not a regular file) or is not a project
// file; `project` is then untouched.
int LoadProjectIni(const std::string &path, ProjectInfo &project);

// Put one item, logging "Inifile insert item Error <key> item already exists" when the
// section already held the key (the value is then replaced in place and 0 returned).
// 1 when the item was added.
int InsertCommandIni_IntItem(IniText ini, const char *section, const char *key, long value);
int InsertCommandIni_UIntItem(IniText ini, const char *section, const char *key,
                              unsigned long value);
int InsertIni_StringItem(IniText ini, const char *section, const char *key, const char *text);

// The log lines through ShowMessage, then the popups.
void showProjectNotes(const projects::ProjectNotes &notes);
