// What quelvane-cli writes: hexadecimal byte text, JSON Lines objects on stdout, and the
// progress line on stderr (only when stderr is a terminal).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// "90 50 02 FF"
std::string hexText(std::span<const std::uint8_t> bytes);

// One JSON object written as one line: fields in the order added.
class JsonLine {
public:
    JsonLine &text(std::string_view key, std::string_view value);
    JsonLine &number(std::string_view key, long value);
    // An array of objects, each already written by a JsonLine's body().
    JsonLine &objects(std::string_view key, const std::vector<std::string> &bodies);
    std::string body() const { return "{" + fields_ + "}"; }
    void print() const;  // the object and a line break on stdout

private:
    void key(std::string_view key);
    std::string fields_;
};

// "\r[3/72] zoom-position" on stderr when stderr is a terminal; clear() wipes it.
class Progress {
public:
    Progress();
    void show(int done, int total, std::string_view what);
    void clear();

private:
    bool terminal_ = false;
    bool shown_ = false;
};

}  // namespace cli
