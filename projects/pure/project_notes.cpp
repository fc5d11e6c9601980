/*
 * Formats printf-style text through a 512-byte buffer, so a longer line is cut to 511 characters.
 */
#include "projects/pure/project_notes.h"

#include <cstdarg>
#include <cstdio>

namespace projects {

std::string formatNote(const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

}  // namespace projects
