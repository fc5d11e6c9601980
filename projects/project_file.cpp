/*
 * Moves a project between memory and its INI file and puts single items into an INI object. Saving
 * builds the whole document in memory before writing it; loading reads the file into an INI object
 * and then interprets that. The functions in `projects` only collect notes, and the wrappers here
 * show them once the call has returned.
 */
#include "projects/project_file.h"

#include "app/quelvane.h"
#include "platform/ini/ini_file.h"
#include "platform/ui.h"
#include "projects/pure/project_reader.h"
#include "projects/pure/project_writer.h"

namespace {

// Releases the INI object on every way out.
struct IniHolder {
    // May be null when no memory was available, so both users test it before anything else.
    IniText ini = Ini_New(0);
    ~IniHolder() { Ini_Dispose(ini); }
};

}  // namespace

void showProjectNotes(const projects::ProjectNotes &notes) {
    // The line goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands.
    for (const std::string &line : notes.log)
        ShowMessage("%s", line.c_str());
    for (const projects::ProjectPopup &popup : notes.popups) {
        MessagePopup(popup.title.c_str(), popup.text.c_str());
    }
}

int SaveProjectIni(const std::string &path, const ProjectInfo &project) {
    if (path.empty()) return -1;
    IniHolder holder;
    if (!holder.ini) {
        ShowMessage("Inifile Error allocating memory for Inifile");
        return -1;
    }
    projects::ProjectNotes notes;
    projects::buildProjectDocument(holder.ini, project, notes);
    // Shown before the write, so the operator sees the notes even when writing then fails.
    showProjectNotes(notes);
    if (Ini_WriteToFile(holder.ini, path.c_str()) < 0) {
        ShowMessage("Inifile Error: writing Inifile \"%s\" failed: %s; the project is not saved\n",
                    path.c_str(), platform::lastIniFileError().c_str());
        return -1;
    }
    return 0;
}

int LoadProjectIni(const std::string &path, ProjectInfo &project) {
    IniHolder holder;
    if (!holder.ini) {
        ShowMessage("Inifile Error: allocating memory for Inifile");
        return -1;
    }
    if (Ini_ReadFromFile(holder.ini, path.c_str()) < 0) {
        ShowMessage("Inifile Error: reading Inifile %s: %s\n", path.c_str(),
                    platform::lastIniFileError().c_str());
        return -1;
    }
    projects::ProjectNotes notes;
    const int result = projects::readProjectDocument(*holder.ini, project, notes);
    // Shown whatever the result, because the reason for refusing a file can be among the notes.
    showProjectNotes(notes);
    return result;
}

namespace {

// Runs one insert with fresh notes, shows them and passes the insert's result through, so the
// three item functions differ only in the call they wrap.
template <typename Insert>
int insertShown(Insert insert) {
    projects::ProjectNotes notes;
    const int result = insert(notes);
    showProjectNotes(notes);
    return result;
}

}  // namespace

int InsertCommandIni_IntItem(IniText ini, const char *section, const char *key, long value) {
    return insertShown(
        [&](auto &notes) { return projects::insertIntItem(ini, section, key, value, notes); });
}

int InsertCommandIni_UIntItem(IniText ini, const char *section, const char *key,
                              unsigned long value) {
    return insertShown(
        [&](auto &notes) { return projects::insertUIntItem(ini, section, key, value, notes); });
}

int InsertIni_StringItem(IniText ini, const char *section, const char *key, const char *text) {
    return insertShown(
        [&](auto &notes) { return projects::insertStringItem(ini, section, key, text, notes); });
}
