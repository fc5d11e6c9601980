// Which commands of a project the project view shows: those whose decoded name, frame or
// hint hold a text, without regard to case; the frame's hex matches with or without the
// blanks between its bytes ("8101" and "81 01" both find 81 01 04 07 02 FF). The commands
// are chosen once per change of the text or of the project, into the positions of the
// commands shown, so painting a row is a look-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "projects/project_records.h"

namespace projects {

class CommandFilter {
public:
    // Chooses afresh over `list`; an empty text (or one of blanks only) shows every command.
    void choose(const std::vector<CommandItem> &list, const std::string &text);

    bool active() const { return !needle_.empty(); }
    // The rows shown of a list of `total` commands.
    std::size_t shownCount(std::size_t total) const { return active() ? rows_.size() : total; }
    // The position in the project of shown row `shown`, or -1 when there is none.
    long position(long shown, std::size_t total) const;
    // The shown row of the command at `position`, or -1 when the filter hides it.
    long shownRow(long position, std::size_t total) const;

private:
    bool matches(const CommandItem &command, std::string &buffer) const;

    std::string needle_;   // lower case
    std::string compact_;  // the needle without blanks, for the frame's hex without them
    std::vector<std::uint32_t> rows_;
};

}  // namespace projects
