// A command's fields as text, both ways, and commands laid out from the vocabulary.
#include <charconv>
#include <cstdio>

#include "projects/project_edit.h"
#include "projects/pure/project_reader.h"
#include "protocol/pure/raw_command.h"
#include "station/command_run.h"
#include "visca/decoder.h"
#include "visca/text.h"

namespace projects {

namespace {

constexpr std::uint32_t kOff = 0;
constexpr std::uint32_t kOn = 1;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The limit passed to readNumber makes the narrowing cast lossless, and the field is written only
// once the text is accepted.
std::string setCount(std::uint32_t &field, std::string_view text, const char *what) {
    std::uint64_t value = 0;
    if (!readNumber(text, UINT32_MAX, value))
        return std::string(what) + " must be a whole number from 0 to 4294967295";
    field = static_cast<std::uint32_t>(value);
    return {};
}

std::string setResponse(CommandItem &command, std::string_view text) {
    text = trimmed(text);
    for (const char *on : {"on", "1", "yes"})
        if (text == on) return command.GetResponse = kOn, std::string();
    for (const char *off : {"off", "0", "no"})
        if (text == off) return command.GetResponse = kOff, std::string();
    return "GetResponse is on or off";
}

std::string setFrame(CommandItem &command, std::string_view text) {
    // Stricter than the raw command box, which sends what its pairs combine to: a stored
    // frame is read back as hexadecimal and must say what it holds.
    if (text.find_first_not_of("0123456789abcdefABCDEF \t") != std::string_view::npos)
        return "Frame: only hexadecimal digits (0-9, A-F) and blanks";
    std::uint8_t typed[kRawCommandMaxBytes];
    const int length = rawCommandFrame(text, typed);
    if (length == 0) return "Frame: " + rawCommandRefusal(text);
    // The work is done on a copy, so a frame refused further down leaves the command as it was.
    CommandItem changed = command;
    // Clearing first keeps the tail of a longer old frame from staying behind a shorter new one.
    changed.Frame.fill(0);
    std::copy(typed, typed + length, changed.Frame.begin());
    // frameProblem reports the remark before it looks at the frame, so a remark kept here would go
    // on condemning the command after its frame was replaced.
    changed.Remark = {};
    std::size_t size = 0;
    const std::string problem = station::storedFrameProblem(changed.Frame, size);
    if (!problem.empty()) return "Frame: " + problem;
    command = std::move(changed);
    return {};
}

std::string setHint(CommandItem &command, std::string_view text) {
    if (text.size() > kLongestText)
        return "Hint: at most " + std::to_string(kLongestText) + " characters";
    if (text.find('\0') != std::string_view::npos) return "Hint: no NUL characters";
    if (text == command.Hint) return {};  // a declared length stays as the file has it
    command.Hint = text;
    // The length counts one more than the characters, but is 0 for an empty hint: "Zoom" gives 5.
    command.HintLen = text.empty() ? 0 : static_cast<std::uint32_t>(text.size() + 1);
    return {};
}

}  // namespace

// Trims, picks the base from the prefix and lets from_chars read the rest: " 0x1F " gives 31.
// `value` may already be overwritten when a number above the limit is refused, so callers use it
// only after true.
bool readNumber(std::string_view text, std::uint64_t limit, std::uint64_t &value) {
    text = trimmed(text);
    int base = 10;
    // A bare "0x" is too short for the prefix, stays decimal and is refused because reading stops
    // at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const char *end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value, base);
    // Reading must reach the end, which refuses "12a"; a minus sign is refused too, since
    // from_chars takes none for an unsigned type.
    return !text.empty() && error == std::errc() && at == end && value <= limit;
}

std::string frameText(const CommandItem &command) {
    std::size_t length = 0;
    // `length` is used only when the check finds no problem; otherwise all 16 bytes are shown, so
    // a malformed frame can still be inspected.
    const bool wellFormed = station::storedFrameProblem(command.Frame, length).empty();
    std::string text;
    visca::appendBytes(text, std::span(command.Frame).first(wellFormed ? length : 16));
    return text;
}

std::string frameProblem(const CommandItem &command) {
    // The remark comes first because it can condemn a command whose stored bytes look well formed
    // by themselves.
    if (!command.Remark.text.empty()) return command.Remark.text;
    std::size_t length = 0;
    return station::storedFrameProblem(command.Frame, length);
}

std::string frameName(const CommandItem &command) {
    std::size_t length = 0;
    if (!station::storedFrameProblem(command.Frame, length).empty()) return "(not a message)";
    // Both objects are shared by every call and overwritten by each decode, so calls must not
    // overlap on different threads.
    static visca::Decoder decoder;  // the names only: what it remembers of inquiries is not read
    static visca::Decoded decoded;
    decoder.decode(0, visca::Direction::ToCamera, std::span(command.Frame).first(length), decoded);
    return decoded.text;
}

std::string fieldText(const CommandItem &command, Field field) {
    switch (field) {
        case Field::Frame:
            return frameText(command);
        case Field::Wait:
            return std::to_string(command.Wait);
        case Field::Repeat:
            return std::to_string(command.Repeat);
        case Field::GetResponse:
            if (command.GetResponse == kOff) return "off";
            // Any other nonzero value counts as on but keeps its number visible: 7 reads "on (7)".
            return command.GetResponse == kOn ? "on"
                                              : "on (" + std::to_string(command.GetResponse) + ")";
        case Field::Hint:
            return command.Hint;
    }
    return {};
}

std::string setField(CommandItem &command, Field field, std::string_view text) {
    switch (field) {
        case Field::Frame:
            return setFrame(command, text);
        case Field::Wait:
            return setCount(command.Wait, text, "Wait (milliseconds)");
        case Field::Repeat:
            return setCount(command.Repeat, text, "Repeat (times the frame is sent)");
        case Field::GetResponse:
            return setResponse(command, text);
        case Field::Hint:
            return setHint(command, text);
    }
    return {};
}

CommandItem newCommand(const ProjectInfo &project, const std::array<std::uint8_t, 16> &frame) {
    // Order / 2 is taken as the section number: orders 2, 3 and 7 give 1, 1 and 3, so the new
    // command gets 8. An empty project gives 2.
    std::int32_t highest = 0;
    for (const CommandItem &c : project.CommandList)
        highest = std::max(highest, c.Order / 2);
    CommandItem command;
    // At INT32_MAX / 2 the doubled successor would overflow a signed 32-bit value, hence the test
    // before it is computed.
    command.Order = highest < INT32_MAX / 2 ? 2 * (highest + 1) : highest;
    command.Frame = frame;
    command.GetResponse = kOn;
    command.Repeat = 1;
    return command;
}

}  // namespace projects
