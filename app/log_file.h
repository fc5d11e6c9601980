// The message log's file "DebugMessage.txt", appended while the port is open. Text is
// written at most a second after it was logged (or once 64 KiB wait), so a busy log costs no
// system call per line. A file that cannot be opened or written is said in the log and by a
// warning in the window; the text waits in memory (up to a limit) and is written once the
// file works again, which is tried every second.
#pragma once
#include <cstddef>

// At each opening of the port: mirroring starts (the file is opened for appending).
void openLogFile();
// At each closing: what waits is written and the file is closed; mirroring stops.
void closeLogFile();
// Text of the message log; kept only while mirroring.
void mirrorToLogFile(const char *text, std::size_t size);
// Forgets a past failure and its warning (the program is ending).
void resetLogFile();
