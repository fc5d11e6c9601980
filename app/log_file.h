// The message log's file "DebugMessage.txt", appended while the port is open. Text is
// written at most a second after it was logged (or once 64 KiB wait), so a busy log costs no
// system call per line. A file that cannot be opened or written is said in the log and by a
// warning in the window; the text waits in memory (up to a limit) and is written once the
// file works again, which is tried every second. The file is not written where it would
// leave less free space on its disk than 5 % of the disk or 1 GiB, whichever is smaller: a
// camera that floods the log cannot fill the disk. That is said as an unwritable file is,
// and the file resumes once the space is back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// At each opening of the port: mirroring starts (the file is opened for appending).
void openLogFile();
// At each closing: what waits is written and the file is closed; mirroring stops.
void closeLogFile();
// Text of the message log; kept only while mirroring.
void mirrorToLogFile(const char *text, std::size_t size);
// Forgets a past failure and its warning (the program is ending).
void resetLogFile();

// The size of a disk and its space free to the program.
struct DiskSpace {
    std::uintmax_t capacity = 0;
    std::uintmax_t available = 0;
};
// Learns the space of the disk holding `path`; nothing when it cannot be learnt (the file is
// then written as if there were room).
using DiskSpaceProbe = std::function<std::optional<DiskSpace>(const std::string &path)>;
// Hands in how the space is learnt; an empty probe gives back the system's own.
void setLogFileSpaceProbe(DiskSpaceProbe probe);
// The free space the file leaves on a disk of `capacity` bytes.
std::uintmax_t logFileSpaceMargin(std::uintmax_t capacity);
