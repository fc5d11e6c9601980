// The two records of a command project: the project and one stored command. The length
// fields are kept because the project file carries them: a text of N characters has a
// length of at least N + 1 (its terminating NUL counted; a file may declare more room than
// its text takes, and keeps that length when saved again), and a length of 0 means "no text".
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What reading a command's file found about its frame that the 16 stored bytes cannot show:
// a "p" item that does not fit a byte (only its low 8 bits are kept), or items past p16. It is
// never written, and it takes no part in comparing commands, which goes by what the file holds.
struct FileRemark {
    std::string text;  // empty: nothing to remark
    bool operator==(const FileRemark &) const { return true; }
};

struct CommandItem {
    std::int32_t Order = 0;  // the command's section in the file is numbered Order / 2
    std::array<std::uint8_t, 16> Frame{};
    std::uint32_t Repeat = 0;
    std::uint32_t Wait = 0;
    std::uint32_t GetResponse = 0;  // 0 = off
    std::uint32_t HintLen = 0;      // at least Hint.size() + 1, or 0 for no hint
    std::string Hint;
    FileRemark Remark;  // from reading; not stored

    bool operator==(const CommandItem &) const = default;
};

struct ProjectInfo {
    std::int32_t Order = 0;    // sequence key in the project list; never stored in the file
    std::int32_t NameLen = 0;  // at least ProjectName.size() + 1, or 0 for no name
    std::string ProjectName;
    std::int32_t LogLen = 0;  // read from the file when present; never written
    std::vector<CommandItem> CommandList;
    std::string Path;  // the file the project is saved to; empty when it has none

    bool operator==(const ProjectInfo &) const = default;
};
