// The C-style surface of the INI kit, as the project-file code calls it. Each function is a thin
// wrapper over platform::IniDocument (ini_document.h); names and keys are looked up ignoring
// letter case and surrounding blanks, and the first of duplicate names is the one found.
//
// Choices made where files could be read more than one way:
// - Items after an ignored (malformed) section header stay in the section read before it.
// - A run of "<key> Line<n>" items is joined only while <key> stays the same (case ignored).
// - A lone backslash at the end of a string value is kept as a backslash; "\x" not followed by
//   two hex digits reads as "x".
// - Reading replaces the whole object; it never merges into what was there.
// - Files are written through POSIX calls (open, fsync, rename), the one part that is not
//   standard C++.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ini/ini_document.h"

// A handle to one INI object; nullptr means "none".
using IniText = platform::IniDocument *;

// `automaticSorting` is ignored: nothing is ever sorted. Returns nullptr when out of memory.
IniText Ini_New(int automaticSorting);
void Ini_Dispose(IniText ini);

// kIniOk (0) or a negative kIniErr* code. Reading replaces the contents (unchanged on failure).
int Ini_ReadFromFile(IniText ini, const char *path);
// Atomic: the previous file survives any failure, and no temporary file is left behind.
int Ini_WriteToFile(IniText ini, const char *path);

// Number of sections, or a negative code for a null handle.
int Ini_NumberOfSections(IniText ini);
// n is 1-based. Returns 1 and sets `name`, or 0 (name cleared) when n is out of range.
int Ini_NthSectionName(IniText ini, int n, std::string &name);

// 1 exists / 0 not.
int Ini_SectionExists(IniText ini, const char *section);
int Ini_ItemExists(IniText ini, const char *section, const char *key);
// 1 removed / 0 nothing matched. RemoveSection removes the first section of the name,
// RemoveItem every item of the key; the section stays even when it becomes empty.
int Ini_RemoveSection(IniText ini, const char *section);
int Ini_RemoveItem(IniText ini, const char *section, const char *key);

// kIniOk or a negative code. Creates the section at the end if missing; replaces the first item
// of the key in place or appends it at the end of the section.
int Ini_PutInt(IniText ini, const char *section, const char *key, long value);
int Ini_PutUInt(IniText ini, const char *section, const char *key, unsigned long value);
// nullptr text is put as "".
int Ini_PutString(IniText ini, const char *section, const char *key, const char *text);

// 1 found and valid, 0 missing, negative when malformed or out of range; *value changes only
// when 1 is returned.
int Ini_GetInt(IniText ini, const char *section, const char *key, int *value);
int Ini_GetUInt(IniText ini, const char *section, const char *key, unsigned int *value);
// buffer is set to "" first (if bufferSize > 0) and receives at most bufferSize-1 characters.
// 1 found, 0 missing, negative for null arguments.
int Ini_GetStringIntoBuffer(IniText ini, const char *section, const char *key, char *buffer,
                            std::size_t bufferSize);
