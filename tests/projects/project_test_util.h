// Short builders of project records and a readable dump of them, for the project tests.
#pragma once
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "projects/project_records.h"
#include "tests/support/app_fixture.h"

namespace projects::testing {

// A command; `frame` as hex text ("81 01 04 07 02 FF"), the rest zero; a hint gives HintLen.
inline CommandItem command(std::int32_t order, const std::string &frame = "",
                           std::uint32_t wait = 0, std::uint32_t response = 0,
                           std::uint32_t repeat = 0,
                           std::optional<std::string> hint = std::nullopt) {
    CommandItem c;
    c.Order = order;
    const support::Bytes bytes = support::hex(frame);
    // Stops at the shorter of the two: bytes beyond the frame's size are dropped, and a short text
    // leaves the tail untouched.
    for (std::size_t i = 0; i < bytes.size() && i < c.Frame.size(); ++i)
        c.Frame[i] = bytes[i];
    c.Wait = wait, c.GetResponse = response, c.Repeat = repeat;
    // Counts the terminator, so "ab" gives 3. An empty hint gives 1, which differs from passing no
    // hint, where HintLen is not set at all.
    if (hint) c.Hint = *hint, c.HintLen = static_cast<std::uint32_t>(hint->size() + 1);
    return c;
}

// No name and an empty name are different records: std::nullopt leaves NameLen alone, "" sets it
// to 1.
inline ProjectInfo project(std::optional<std::string> name, std::vector<CommandItem> commands = {},
                           std::int32_t logLen = 0) {
    ProjectInfo p;
    if (name) p.ProjectName = *name, p.NameLen = static_cast<std::int32_t>(name->size() + 1);
    p.LogLen = logLen;
    p.CommandList = std::move(commands);
    return p;
}

inline std::string visible(const std::string &text) {
    std::string out;
    // Taken as unsigned, since a byte from 0x80 up could otherwise be negative and pass the test
    // for control characters.
    for (unsigned char c : text) {
        char buf[8];
        if (c < 0x20 || c == 0x7F)
            std::snprintf(buf, sizeof buf, "<%02x>", c);
        else
            buf[0] = static_cast<char>(c), buf[1] = '\0';
        // Appends up to the terminator; a NUL in the text is not lost, because it has already
        // become <00>.
        out += buf;
    }
    return out;
}

// Shows lengths beside texts, so records that differ only in NameLen or HintLen can be told apart.
inline std::string dump(const ProjectInfo &p) {
    std::string out = "NameLen=" + std::to_string(p.NameLen) + " Name=" + visible(p.ProjectName) +
                      " LogLen=" + std::to_string(p.LogLen) + " Order=" + std::to_string(p.Order) +
                      " Path=" + p.Path;
    for (const CommandItem &c : p.CommandList) {
        out += "\n  Order=" + std::to_string(c.Order) +
               " Frame=" + support::hexOf(support::Bytes(c.Frame.begin(), c.Frame.end())) +
               " Wait=" + std::to_string(c.Wait) + " Resp=" + std::to_string(c.GetResponse) +
               " Rep=" + std::to_string(c.Repeat) + " HintLen=" + std::to_string(c.HintLen) +
               " Hint=" + visible(c.Hint);
    }
    return out;
}

}  // namespace projects::testing

// Stands outside the namespace because ProjectInfo does, which is where GoogleTest's lookup
// searches.
inline void PrintTo(const ProjectInfo &p, std::ostream *os) {
    *os << projects::testing::dump(p);
}
