// The names a project file uses: its sections and keys, shared by writing and reading so the
// two cannot drift apart. Items of a command section are written in this order: Order, p1..p16,
// Wait, GetResponse, Repeat, HintLen, Hint.
#pragma once
#include <cstdint>
#include <string>

#include "projects/project_records.h"

namespace projects {

inline constexpr const char *kNameSection = "Name";
inline constexpr const char *kNameLenKey = "NameLen";
inline constexpr const char *kProjectNameKey = "Project Name";
inline constexpr const char *kLogLenKey = "LogLen";
inline constexpr const char *kCommandWord = "Command";
inline constexpr const char *kOrderKey = "Order";
inline constexpr const char *kHintLenKey = "HintLen";
inline constexpr const char *kHintKey = "Hint";

// Not a key of the file: a frame item past the 16 stored bytes, noted when a file holds one.
inline constexpr const char *kBeyondFrameKey = "p17";

// clang-format off
inline constexpr const char *kFrameKeys[16] = {
    "p1", "p2", "p3",  "p4",  "p5",  "p6",  "p7",  "p8",
    "p9", "p10", "p11", "p12", "p13", "p14", "p15", "p16",
};

struct UIntField {
    const char *key;
    std::uint32_t CommandItem::*field;
};

// In file order, which differs from the record's order (Repeat, Wait, GetResponse).
inline constexpr UIntField kUIntFields[] = {
    {"Wait",        &CommandItem::Wait},
    {"GetResponse", &CommandItem::GetResponse},
    {"Repeat",      &CommandItem::Repeat},
};
// clang-format on

// "Command <number>": the section of a command whose Order is 2 * number (or 2 * number + 1).
inline std::string commandSectionName(long long number) {
    return std::string(kCommandWord) + " " + std::to_string(number);
}

}  // namespace projects
