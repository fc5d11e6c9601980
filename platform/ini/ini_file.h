// Whole-file reading and crash-safe writing for the INI kit (POSIX).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Refuses files larger than this instead of trying to hold them in memory.
inline constexpr std::size_t kIniMaxFileSize = std::size_t{1} << 30;

// Reads the whole file into `text`; kIniOk or a negative kIniErr* code.
int readIniFile(const std::string &path, std::string &text);

// Writes `text` to a new temporary file next to `path`, syncs it, renames it over `path` and
// syncs the directory. On failure the temporary file is removed and `path` is untouched.
int writeIniFileAtomically(const std::string &path, std::string_view text);

// Test seam: makes the next atomic writes fail at one step, as a full disk or a crash would.
enum class IniWriteFault { kNone, kCreate, kWrite, kSync, kRename };
void setIniWriteFaultForTesting(IniWriteFault fault);

}  // namespace platform
