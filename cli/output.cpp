/*
 * Formats results for stdout and draws one progress line on stderr. JsonLine collects fields
 * without their braces, which body() adds, so finished bodies can be nested through objects().
 * Progress remembers whether its line is showing, so clear() writes nothing otherwise.
 */
#include "cli/output.h"

#include <unistd.h>

#include <cstdio>

#include "traffic/export.h"
#include "visca/text.h"

namespace cli {

std::string hexText(std::span<const std::uint8_t> bytes) {
    std::string out;
    visca::appendBytes(out, bytes);
    return out;
}

void JsonLine::key(std::string_view name) {
    // The comma goes before each field but the first: text("a", "x") then number("b", 2) gives
    // "a":"x","b":2.
    if (!fields_.empty()) fields_ += ',';
    traffic::appendJsonString(fields_, name);
    fields_ += ':';
}

JsonLine &JsonLine::text(std::string_view name, std::string_view value) {
    key(name);
    traffic::appendJsonString(fields_, value);
    return *this;
}

JsonLine &JsonLine::number(std::string_view name, long value) {
    key(name);
    fields_ += std::to_string(value);
    return *this;
}

JsonLine &JsonLine::objects(std::string_view name, const std::vector<std::string> &bodies) {
    key(name);
    fields_ += '[';
    // Bodies go in unescaped, so each must already be valid JSON; an empty list gives [].
    for (std::size_t i = 0; i < bodies.size(); ++i)
        fields_ += (i > 0 ? "," : "") + bodies[i];
    fields_ += ']';
    return *this;
}

void JsonLine::print() const {
    std::fputs((body() + "\n").c_str(), stdout);
    std::fflush(stdout);
}

Progress::Progress() : terminal_(isatty(STDERR_FILENO) == 1) {}

void Progress::show(int done, int total, std::string_view what) {
    if (!terminal_) return;
    // The precision bounds the read, as a string_view need not end in a null; the escape erases a
    // longer previous line.
    std::fprintf(stderr, "\r\033[K[%d/%d] %.*s", done, total, static_cast<int>(what.size()),
                 what.data());
    std::fflush(stderr);
    shown_ = true;
}

void Progress::clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace cli
