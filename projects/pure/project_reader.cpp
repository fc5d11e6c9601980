#include "projects/pure/project_reader.h"

#include <cinttypes>
#include <new>

#include "platform/ini/ini_codec.h"
#include "projects/pure/project_layout.h"

namespace projects {

namespace {

using platform::IniItem;
using platform::IniNumberStatus;
using platform::IniSection;

// The blanks of the C locale's isspace, which "%s %d" skips.
bool isFormatBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const IniItem *itemOf(const IniSection &section, std::string_view key) {
    const std::size_t at = section.find(key);
    return at == platform::kIniNotFound ? nullptr : &section.items()[at];
}

std::int32_t signedOrZero(const IniSection &section, std::string_view key) {
    const IniItem *item = itemOf(section, key);
    std::int32_t value = 0;
    if (!item || platform::parseIniSigned(item->raw(), value) != IniNumberStatus::kOk) return 0;
    return value;
}

std::uint32_t unsignedOrZero(const IniSection &section, std::string_view key) {
    const IniItem *item = itemOf(section, key);
    std::uint32_t value = 0;
    if (!item || platform::parseIniUnsigned(item->raw(), value) != IniNumberStatus::kOk) return 0;
    return value;
}

// The item's decoded text as a C string holds it: up to its first NUL, and at most
// kLongestText characters (`tooLong` set when there were more). Only as much of the raw value
// is decoded as can give those: each character comes from at most four raw bytes (\xhh).
std::string textOf(const IniSection &section, std::string_view key, bool &tooLong) {
    tooLong = false;
    const IniItem *item = itemOf(section, key);
    if (!item) return {};
    std::string text = platform::unescapeIniValue(item->raw().substr(0, 4 * (kLongestText + 2)));
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    tooLong = text.size() > kLongestText;
    if (tooLong) text.resize(kLongestText);
    return text;
}

enum class Cut { kNone, kLargerThanFile, kLongerThanTyped };

// A text read into a buffer of `length` bytes keeps at most length - 1 characters; memory goes
// by the text itself, never by the length. A length up to the file's own size is kept as the
// file declares it, also when the text is shorter (files from elsewhere come so, and saving
// gives them back unchanged). A larger length cannot describe anything in the file, and a
// text longer than kLongestText is cut: the length then becomes the kept text's length + 1.
std::uint64_t sizedText(const IniSection &section, std::string_view key, std::uint64_t length,
                        std::uint64_t fileBytes, std::string &text, Cut &cut) {
    bool tooLong = false;
    text = textOf(section, key, tooLong);
    if (text.size() >= length) {
        text.resize(static_cast<std::size_t>(length - 1));
        tooLong = false;
    }
    cut = tooLong ? Cut::kLongerThanTyped : length > fileBytes ? Cut::kLargerThanFile : Cut::kNone;
    return cut == Cut::kNone ? length : text.size() + 1;
}

void readName(const IniSection &section, std::uint64_t fileBytes, ProjectInfo &project,
              ProjectNotes &notes) {
    const std::int32_t length = signedOrZero(section, kNameLenKey);
    project.NameLen = 0;
    if (length < 0) {
        notes.log.push_back(formatNote("LoadIniFileFunction: NameLen %" PRId32
                                       " out of range, project read without a name\n",
                                       length));
    } else if (length > 0) {
        Cut cut = Cut::kNone;
        project.NameLen = static_cast<std::int32_t>(sizedText(section, kProjectNameKey,
                                                              static_cast<std::uint64_t>(length),
                                                              fileBytes, project.ProjectName, cut));
        if (cut == Cut::kLongerThanTyped) {
            notes.log.push_back(
                formatNote("LoadIniFileFunction: Project Name longer than %zu "
                           "characters, cut to them\n",
                           kLongestText));
        } else if (cut == Cut::kLargerThanFile) {
            notes.log.push_back(formatNote("LoadIniFileFunction: NameLen %" PRId32
                                           " larger than the name, %" PRId32 " used\n",
                                           length, project.NameLen));
        }
    }
    project.LogLen = signedOrZero(section, kLogLenKey);
}

CommandItem readCommand(const IniSection &section, std::uint64_t fileBytes, ProjectNotes &notes) {
    CommandItem command;
    command.Order = signedOrZero(section, kOrderKey);
    // A value outside 0..255 keeps its low 8 bits; it and an item p17 are remarked.
    for (std::size_t i = 0; i < command.Frame.size(); ++i) {
        const std::int32_t value = signedOrZero(section, kFrameKeys[i]);
        command.Frame[i] = static_cast<std::uint8_t>(value & 0xFF);
        if ((value < 0 || value > 0xFF) && command.Remark.text.empty()) {
            command.Remark.text =
                formatNote("%s = %" PRId32 " does not fit in a byte", kFrameKeys[i], value);
        }
    }
    if (command.Remark.text.empty() && itemOf(section, kBeyondFrameKey))
        command.Remark.text = "bytes beyond the 16 stored (p17 and on)";
    for (const UIntField &field : kUIntFields)
        command.*field.field = unsignedOrZero(section, field.key);
    const std::uint32_t length = unsignedOrZero(section, kHintLenKey);
    if (length == 0) return command;
    Cut cut = Cut::kNone;
    command.HintLen = static_cast<std::uint32_t>(
        sizedText(section, kHintKey, length, fileBytes, command.Hint, cut));
    if (cut == Cut::kLongerThanTyped) {
        notes.log.push_back(
            formatNote("LoadIniFileFunction: Hint of [%s] longer than %zu "
                       "characters, cut to them\n",
                       section.name().c_str(), kLongestText));
    } else if (cut == Cut::kLargerThanFile) {
        notes.log.push_back(formatNote("LoadIniFileFunction: HintLen %" PRIu32
                                       " larger than the hint of [%s], %" PRIu32 " used\n",
                                       length, section.name().c_str(), command.HintLen));
    }
    return command;
}

}  // namespace

SectionNameParts splitSectionName(std::string_view name) {
    name = name.substr(0, name.find('\0'));  // the name as a C string
    SectionNameParts parts;
    std::size_t at = 0;
    while (at < name.size() && isFormatBlank(name[at]))
        ++at;
    const std::size_t wordStart = at;
    while (at < name.size() && !isFormatBlank(name[at]))
        ++at;
    if (at == wordStart) return parts;
    parts.word = name.substr(wordStart, at - wordStart);
    parts.fields = 1;
    while (at < name.size() && isFormatBlank(name[at]))
        ++at;
    if (at < name.size() && (name[at] == '+' || name[at] == '-')) ++at;
    if (at < name.size() && isDigit(name[at])) parts.fields = 2;
    return parts;
}

int readProjectDocument(const platform::IniDocument &document, ProjectInfo &project,
                        ProjectNotes &notes) {
    const auto &sections = document.sections();
    if (sections.empty() || sections.front().name() != kNameSection) {
        notes.popups.push_back({kLoadProjectTitle, kSelectOtherFile});
        return -1;
    }
    ProjectInfo read;
    const std::uint64_t fileBytes = document.sourceBytes();
    readName(sections.front(), fileBytes, read, notes);
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const SectionNameParts parts = splitSectionName(sections[i].name());
        if (parts.fields != 2) {
            notes.log.push_back(kSscanfCountNote);
            continue;
        }
        if (parts.word != kCommandWord) {
            notes.log.push_back(kWrongSectionNote);
            continue;
        }
        try {
            read.CommandList.push_back(readCommand(sections[i], fileBytes, notes));
        } catch (const std::bad_alloc &) {
            notes.popups.push_back({kLoadProjectIniTitle, kInsertCommandError});
            break;
        }
    }
    project.NameLen = read.NameLen;
    project.ProjectName = std::move(read.ProjectName);
    project.LogLen = read.LogLen;
    project.CommandList = std::move(read.CommandList);
    return 0;
}

}  // namespace projects
