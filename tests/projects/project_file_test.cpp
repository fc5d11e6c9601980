// The project file through the application: the message log, popups and real files.
#include <sys/stat.h>

#include "platform/ini/ini_file.h"
#include "projects/project_file.h"
#include "tests/projects/project_fixture.h"
#include "tests/projects/project_test_util.h"
#include "tests/support/pipe_guard.h"

namespace {

using projects::testing::command;
using projects::testing::kExampleFile;
using projects::testing::project;
using projects::testing::readFile;
using projects::testing::writeFile;

// Each test gets its own demo.ini with the example text. Success is expected to be silent, so
// several tests also check that the log is empty.
class ProjectFile : public projects::testing::ProjectFixture {};

// The record is checked before it is saved again, so an error that loading and saving both make
// cannot cancel out. The second hint is stored with its quotes escaped, yet its HintLen of 20
// counts the 19 plain characters and one more.
TEST_F(ProjectFile, ExampleLoadsAndSavesBackByteForByte) {
    ProjectInfo loaded;
    ASSERT_EQ(LoadProjectIni(examplePath, loaded), 0);
    EXPECT_EQ(loaded,
              project("Demo", {command(2, "81 01 04 07 02 FF", 500, 1, 1, "Zoom tele"),
                               command(4, "81 09 04 47 FF", 0, 0, 0, "Ask \"zoom\" position")}));
    // Saved under another name, so that the bytes compared come from this save and not from the
    // file the fixture wrote.
    const std::string copy = workDir_ + "/copy.ini";
    ASSERT_EQ(SaveProjectIni(copy, loaded), 0);
    EXPECT_EQ(readFile(copy), kExampleFile);
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(popups.empty());
}

// Files from elsewhere may declare more room for a text than the text takes; the length is
// theirs to keep.
TEST_F(ProjectFile, DeclaredLengthsLargerThanTheTextsSurviveLoadAndSave) {
    // By the usual count the lengths would be 5 for the name and 6 and 249 for the hints; the
    // three lines below declare more.
    ProjectInfo roomy =
        project("Demo", {command(2, "81 01 04 07 02 FF", 0, 0, 0, "abcde"),
                         command(4, "81 09 04 47 FF", 0, 0, 0, std::string(248, 'h'))});
    roomy.NameLen = 40;
    roomy.CommandList[0].HintLen = 50;
    roomy.CommandList[1].HintLen = 400;
    const std::string original = workDir_ + "/roomy.ini", copy = workDir_ + "/copy.ini";
    ASSERT_EQ(SaveProjectIni(original, roomy), 0);
    ProjectInfo loaded;
    ASSERT_EQ(LoadProjectIni(original, loaded), 0);
    // This is the check that proves the lengths were read: a length worked out again from the text
    // would give 5 here instead of 40.
    EXPECT_EQ(loaded, roomy);
    ASSERT_EQ(SaveProjectIni(copy, loaded), 0);
    EXPECT_EQ(readFile(copy), readFile(original));
    EXPECT_EQ(log(), "");
}

// Neither the old commands nor a section unknown to the project may survive a save. The empty name
// still has a NameLen of 1.
TEST_F(ProjectFile, SavingReplacesTheWholeFile) {
    writeFile(workDir_ + "/p.ini", kExampleFile + "[Extra]\r\nKey = 1\r\n\r\n");
    ASSERT_EQ(SaveProjectIni(workDir_ + "/p.ini", project("")), 0);
    EXPECT_EQ(readFile(workDir_ + "/p.ini"),
              "[Name]\r\nNameLen = 1\r\nProject Name = \"\"\r\n\r\n");
}

// The record already holds a project, so a loader that cleared it before finding the file missing
// would be noticed.
TEST_F(ProjectFile, MissingFileIsLoggedAndTheRecordKept) {
    ProjectInfo record = project("Keep", {command(6)});
    EXPECT_EQ(LoadProjectIni(workDir_ + "/missing.ini", record), -1);
    EXPECT_EQ(log(), "Inifile Error: reading Inifile " + workDir_ +
                         "/missing.ini: No such file or directory\n");
    EXPECT_EQ(record, project("Keep", {command(6)}));
}

// The file reads well as an ini file but holds no project, and the user is told by a popup. A
// missing file is reported in the log instead.
TEST_F(ProjectFile, FileThatIsNotAProjectShowsThePopup) {
    writeFile(workDir_ + "/setup.ini", "[Settings]\r\nBaudRate = 9600\r\n");
    ProjectInfo record;
    EXPECT_EQ(LoadProjectIni(workDir_ + "/setup.ini", record), -1);
    EXPECT_EQ(popups, (std::vector<support::Popup>{{"Load Project", "Please Select Other file"}}));
}

// One section differs in the case of its first letter and one lacks its number. Each costs a log
// line, in file order, but the load still returns 0. Plain line feeds are accepted as line ends as
// well.
TEST_F(ProjectFile, BadSectionsAreLoggedAndTheRestRead) {
    writeFile(workDir_ + "/p.ini",
              "[Name]\nNameLen = 2\nProject Name = \"P\"\n[command 1]\n[Command]\n"
              "[Command 2]\nOrder = 4\n");
    ProjectInfo record;
    EXPECT_EQ(LoadProjectIni(workDir_ + "/p.ini", record), 0);
    EXPECT_EQ(log(),
              "LoadIniFileFunction: Read wrong section\nLoadIniFileFunction: sscanf count ! = 2\n");
    EXPECT_EQ(record, project("P", {command(4)}));
}

// A failed write, as root can meet it too: the chosen name is a directory with content.
TEST_F(ProjectFile, FailedWriteIsLoggedAndNothingIsReplaced) {
    const std::string path = workDir_ + "/taken.ini";
    std::filesystem::create_directory(path);
    writeFile(path + "/inside.txt", "keep");
    EXPECT_EQ(SaveProjectIni(path, project("New")), -1);
    EXPECT_EQ(log(), "Inifile Error: writing Inifile \"" + path +
                         "\" failed: Is a directory; the project is not saved\n");
    EXPECT_EQ(readFile(path + "/inside.txt"), "keep");
    // The listing also shows that no temporary file was left behind by the failed save.
    EXPECT_EQ(filesInWorkDir(), (std::vector<std::string>{"demo.ini", "taken.ini"}));
}

TEST_F(ProjectFile, WriteIntoMissingDirectoryIsLogged) {
    const std::string path = workDir_ + "/no/such/dir/p.ini";
    EXPECT_EQ(SaveProjectIni(path, project("P")), -1);
    // Only the start of the message is compared; the reason the system gives is left open.
    EXPECT_NE(log().find("Inifile Error: writing Inifile \"" + path + "\" failed"),
              std::string::npos);
}

TEST_F(ProjectFile, FullDiskIsNamedInTheLog) {
    platform::setIniWriteFaultForTesting(platform::IniWriteFault::kWrite);
    const int result = SaveProjectIni(examplePath, project("P"));
    // The fault stays set until it is cleared, so it goes off before the first check and cannot
    // spoil what runs later. The result was kept for that purpose.
    platform::setIniWriteFaultForTesting(platform::IniWriteFault::kNone);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(log(), "Inifile Error: writing Inifile \"" + examplePath +
                         "\" failed: No space left on device; the project is not saved\n");
    // The old content must outlive a write that ran out of space, so the target may not be emptied
    // before the new text is complete.
    EXPECT_EQ(readFile(examplePath), kExampleFile);
}

// A pipe, a device or a directory named like a project is refused at once: reading a pipe
// would wait for a writer for good.
TEST_F(ProjectFile, ThingsThatAreNotRegularFilesAreRefused) {
    const std::string fifo = workDir_ + "/x.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // All entries have to be std::string, or the type of the list could not be deduced.
    for (const std::string &path : {fifo, std::string("/dev/null"), workDir_}) {
        clearLog();
        ProjectInfo record = project("Keep");
        // Set up before the load, so that a load which does block on the pipe ends as a failed
        // check after 20 seconds and not as a test that hangs.
        support::PipeGuard guard(fifo, std::chrono::seconds(20));
        EXPECT_EQ(LoadProjectIni(path, record), -1) << path;
        EXPECT_FALSE(guard.finish()) << path << " was waited on";
        EXPECT_EQ(record, project("Keep")) << path;
        EXPECT_EQ(log(), "Inifile Error: reading Inifile " + path + ": not a regular file\n");
    }
}

TEST_F(ProjectFile, PathsLongerThan255CharactersWork) {
    std::string dir = workDir_;
    // Each round adds 61 characters. The path is made long with many short names because a single
    // name is limited to 255 characters on common file systems.
    while (dir.size() < 300)
        dir += "/" + std::string(60, 'd');
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/project.ini";
    ASSERT_GT(path.size(), 255u);
    ProjectInfo loaded;
    ASSERT_EQ(SaveProjectIni(path, project("Long", {command(2, "81 01 FF")})), 0);
    ASSERT_EQ(LoadProjectIni(path, loaded), 0);
    EXPECT_EQ(loaded, project("Long", {command(2, "81 01 FF")}));
}

// Orders 4 and 5 both halve to 2 in whole numbers, so both want [Command 2]. The later one moves
// to the next section but keeps its Order of 5, and loading gives back the same list.
TEST_F(ProjectFile, CollisionsAreLoggedOnSave) {
    ASSERT_EQ(SaveProjectIni(workDir_ + "/c.ini", project("C", {command(4), command(5)})), 0);
    EXPECT_EQ(
        log(),
        "SaveProjectIni: command 2 (Order 5) would share [Command 2], written as [Command 3]\n");
    ProjectInfo loaded;
    ASSERT_EQ(LoadProjectIni(workDir_ + "/c.ini", loaded), 0);
    EXPECT_EQ(loaded.CommandList, (std::vector<CommandItem>{command(4), command(5)}));
}

// The functions return 1 for a new key and 0 for one already there. Keys are compared without
// regard to case, so "order" meets "Order", while the log shows the spelling that was passed in.
TEST_F(ProjectFile, InsertFunctionsLogAnExistingKey) {
    IniText ini = Ini_New(0);
    EXPECT_EQ(InsertCommandIni_IntItem(ini, "S", "Order", 2), 1);
    EXPECT_EQ(InsertCommandIni_UIntItem(ini, "S", "Wait", 5), 1);
    EXPECT_EQ(InsertIni_StringItem(ini, "S", "Hint", "h"), 1);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(InsertCommandIni_IntItem(ini, "S", "order", 4), 0);
    EXPECT_EQ(InsertCommandIni_UIntItem(ini, "S", "Wait", 6), 0);
    EXPECT_EQ(InsertIni_StringItem(ini, "S", "Hint", "g"), 0);
    EXPECT_EQ(log(),
              "Inifile insert item Error order item already exists\n"
              "Inifile insert item Error Wait item already exists\n"
              "Inifile insert item Error Hint item already exists\n");
    // An existing key is reported but its value is still replaced, and it keeps its first spelling
    // and its place.
    EXPECT_EQ(ini->writeToText(), "[S]\r\nOrder = 4\r\nWait = 6\r\nHint = \"g\"\r\n\r\n");
    Ini_Dispose(ini);
}

}  // namespace
