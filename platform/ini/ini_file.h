// Whole-file reading and crash-safe writing for the INI kit (POSIX).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Refuses files larger than this instead of trying to hold them in memory.
inline constexpr std::size_t kIniMaxFileSize = std::size_t{1} << 30;

// Hands the file's bytes to `consume` in pieces, so a large file is never held whole; kIniOk or
// a negative kIniErr* code (pieces may have been handed over before a failure). Only regular
// files are read: a pipe, device or directory is refused before anything waits on it.
int readIniFile(const std::string &path, const std::function<void(std::string_view)> &consume);

// Why `path` cannot be read as a file, "" when it is a regular file: "not a regular file" for
// a pipe, device or directory (nothing waits on a pipe), else the system's reason.
std::string inputFileProblem(const std::string &path);
// Why no file may be written at `path`, "" when it names a regular file or nothing yet: a
// pipe, device or directory there is left as it is ("not a regular file", "Is a directory").
std::string outputFileProblem(const std::string &path);

// Hands every piece of the file's text to a sink; false when the sink refused one.
using IniTextProducer = std::function<bool(const std::function<bool(std::string_view)> &sink)>;

// Writes the text `produce` gives to a new temporary file next to `path`, syncs it, renames it
// over `path` and syncs the directory; refused when `path` is there and no regular file. On failure
// the temporary file is removed and `path` is untouched. On Linux the temporary file has no name
// until it is complete, so a crash while writing leaves nothing behind; a temporary file
// "<name>.tmp<pid>.<n>" beside `path` whose process is gone (a crash elsewhere) is removed first.
// <name> is the target's or any "*.ini".
int writeIniFileAtomically(const std::string &path, const IniTextProducer &produce);

// Why the last file read or write of this thread failed, in the system's words ("No such file
// or directory", "No space left on device", "not a regular file").
const std::string &lastIniFileError();

// Test seam: makes the next atomic writes fail at one step, as a full disk or a crash would
// (creating: permission denied; writing: disk full; syncing: I/O error; renaming: busy).
enum class IniWriteFault { kNone, kCreate, kWrite, kSync, kRename };
void setIniWriteFaultForTesting(IniWriteFault fault);

}  // namespace platform
