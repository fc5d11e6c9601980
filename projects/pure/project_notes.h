// What reading or writing a project file has to tell the operator, kept as data so the file
// logic stays free of the user interface: message-log lines and message popups, in order.
#pragma once
#include <string>
#include <vector>

namespace projects {

struct ProjectPopup {
    std::string title;
    std::string text;
    bool operator==(const ProjectPopup &) const = default;
};

struct ProjectNotes {
    std::vector<std::string> log;
    std::vector<ProjectPopup> popups;
};

// printf-style formatting of one log line.
std::string formatNote(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace projects
