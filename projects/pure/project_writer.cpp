#include "projects/pure/project_writer.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <iterator>
#include <string>

#include "platform/ini/ini_codec.h"
#include "projects/pure/project_layout.h"

namespace projects {

namespace {

template <typename Put>
int insertItem(IniText ini, const char *section, const char *key, ProjectNotes &notes, Put put) {
    const bool exists = Ini_ItemExists(ini, section, key) == 1;
    if (exists)
        notes.log.push_back(formatNote("Inifile insert item Error %s item already exists\n", key));
    put();
    return exists ? 0 : 1;
}

// The section number of the command at `position` (1-based): Order / 2, or, when an earlier
// command took that number, the next number above every number used so far.
long long sectionNumber(IniText ini, const CommandItem &command, std::size_t position,
                        long long &highest, ProjectNotes &notes) {
    long long number = command.Order / 2;
    // Numbers above every one used so far are free without a look-up (the usual rising Orders).
    const bool mayBeTaken = position > 1 && number <= highest;
    if (mayBeTaken && Ini_SectionExists(ini, commandSectionName(number).c_str()) == 1) {
        notes.log.push_back(formatNote("SaveProjectIni: command %zu (Order %" PRId32
                                       ") would share [%s], written as [%s]\n",
                                       position, command.Order, commandSectionName(number).c_str(),
                                       commandSectionName(highest + 1).c_str()));
        number = highest + 1;
    }
    highest = position == 1 ? number : std::max(highest, number);
    return number;
}

// The section is new (its name was just found free), so none of its keys can exist yet and
// the check of the insert functions could never fire: the items are appended in file order
// without a look-up per key, which keeps saving linear in the number of commands.
// `hint` is scratch space kept across commands.
void appendCommandSection(IniText ini, const std::string &name, const CommandItem &command,
                          std::string &hint) {
    platform::IniSection &section = ini->sectionAt(ini->addSection(name));
    section.reserve(std::size(kFrameKeys) + std::size(kUIntFields) + 3);
    auto number = [&section](const char *key, auto value) {
        char digits[24];
        const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        section.append(platform::IniItem(key, std::string_view(digits, end), false));
    };
    number(kOrderKey, command.Order);
    for (std::size_t i = 0; i < command.Frame.size(); ++i)
        number(kFrameKeys[i], unsigned{command.Frame[i]});
    for (const UIntField &field : kUIntFields)
        number(field.key, command.*field.field);
    number(kHintLenKey, command.HintLen);
    // As a C string: up to the first NUL.
    hint.clear();
    platform::appendEscapedIniValue(hint, command.HintLen ? command.Hint.c_str() : "");
    section.append(platform::IniItem(kHintKey, hint, true));
}

}  // namespace

int insertIntItem(IniText ini, const char *section, const char *key, long value,
                  ProjectNotes &notes) {
    return insertItem(ini, section, key, notes, [&] { Ini_PutInt(ini, section, key, value); });
}

int insertUIntItem(IniText ini, const char *section, const char *key, unsigned long value,
                   ProjectNotes &notes) {
    return insertItem(ini, section, key, notes, [&] { Ini_PutUInt(ini, section, key, value); });
}

int insertStringItem(IniText ini, const char *section, const char *key, const char *text,
                     ProjectNotes &notes) {
    return insertItem(ini, section, key, notes, [&] { Ini_PutString(ini, section, key, text); });
}

void buildProjectDocument(IniText ini, const ProjectInfo &project, ProjectNotes &notes) {
    ini->reserveSections(project.CommandList.size() + 1);
    insertIntItem(ini, kNameSection, kNameLenKey, project.NameLen, notes);
    insertStringItem(ini, kNameSection, kProjectNameKey,
                     project.NameLen ? project.ProjectName.c_str() : "", notes);
    long long highest = 0;
    std::size_t position = 0;
    std::string hint;
    for (const CommandItem &command : project.CommandList) {
        ++position;
        const long long number = sectionNumber(ini, command, position, highest, notes);
        appendCommandSection(ini, commandSectionName(number), command, hint);
    }
}

}  // namespace projects
