#include "projects/pure/project_writer.h"

#include <algorithm>
#include <cinttypes>
#include <string>

#include "projects/pure/project_layout.h"

namespace projects {

namespace {

template <typename Put>
int insertItem(IniText ini, const char *section, const char *key, ProjectNotes &notes, Put put) {
    const bool exists = Ini_ItemExists(ini, section, key) == 1;
    if (exists) notes.log.push_back(formatNote("Inifile insert item Error %s item already exists\n", key));
    put();
    return exists ? 0 : 1;
}

// The section number of the command at `position` (1-based): Order / 2, or, when an earlier
// command took that number, the next number above every number used so far.
long long sectionNumber(IniText ini, const CommandItem &command, std::size_t position,
                        long long &highest, ProjectNotes &notes) {
    long long number = command.Order / 2;
    if (Ini_SectionExists(ini, commandSectionName(number).c_str()) == 1) {
        notes.log.push_back(formatNote(
            "SaveProjectIni: command %zu (Order %" PRId32 ") would share [%s], written as [%s]\n",
            position, command.Order, commandSectionName(number).c_str(),
            commandSectionName(highest + 1).c_str()));
        number = highest + 1;
    }
    highest = position == 1 ? number : std::max(highest, number);
    return number;
}

void putCommand(IniText ini, const std::string &name, const CommandItem &command,
                ProjectNotes &notes) {
    const char *section = name.c_str();
    insertIntItem(ini, section, kOrderKey, command.Order, notes);
    for (std::size_t i = 0; i < command.Frame.size(); ++i) {
        insertIntItem(ini, section, kFrameKeys[i], command.Frame[i], notes);
    }
    for (const UIntField &field : kUIntFields) {
        insertUIntItem(ini, section, field.key, command.*field.field, notes);
    }
    insertUIntItem(ini, section, kHintLenKey, command.HintLen, notes);
    insertStringItem(ini, section, kHintKey, command.HintLen ? command.Hint.c_str() : "", notes);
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
    insertIntItem(ini, kNameSection, kNameLenKey, project.NameLen, notes);
    insertStringItem(ini, kNameSection, kProjectNameKey,
                     project.NameLen ? project.ProjectName.c_str() : "", notes);
    long long highest = 0;
    std::size_t position = 0;
    for (const CommandItem &command : project.CommandList) {
        ++position;
        const long long number = sectionNumber(ini, command, position, highest, notes);
        putCommand(ini, commandSectionName(number), command, notes);
    }
}

}  // namespace projects
