// quelvane-cli's file options against things that are no regular file: a pipe, a device node
// (a copy of /dev/null's) and a folder. What it writes goes only to a regular file or a new
// name and what it reads comes only from a regular file; anything else is refused at once
// with exit status 2, named with its option, and left as it was (nothing waits on a pipe).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "cli_process.h"
#include "results/report.h"
#include "snapshot/snapshot.h"

namespace {

// Crosses three kinds of non-regular file with the places that take a path, in two suites. The
// first runs the program once per kind and option, with the path of a freshly made thing put into
// the arguments; the second calls the report and snapshot functions directly, inside the test
// process. Both note the thing's type before the call and compare it afterwards. The good input
// files are made once for the whole first suite and shared, while the thing under test gets a new
// folder for each test.
enum class Kind { Pipe, Device, Folder };

struct KindCase {
    const char *name;
    Kind kind;
    // Fills WHY in the expected messages. Some readers say "not a regular file" for a folder too,
    // so their rows spell out the reason or choose it themselves.
    const char *why;  // as a refusal names it
};

const KindCase kKinds[] = {{"Pipe", Kind::Pipe, "not a regular file"},
                           {"Device", Kind::Device, "not a regular file"},
                           {"Folder", Kind::Folder, "Is a directory"}};

// Makes the thing at `path`; false when this system does not let the test make it.
bool make(Kind kind, const std::string &path) {
    switch (kind) {
        case Kind::Pipe:
            return ::mkfifo(path.c_str(), 0666) == 0;
        case Kind::Device:
            // Device 1, 3 is the null device on Linux: writing to it would succeed and lose the
            // data, so a refusal cannot come from a failed write. Making a node normally needs
            // privileges; an ordinary user gets false here and the test is skipped.
            return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case Kind::Folder:
            return ::mkdir(path.c_str(), 0777) == 0;
    }
    return false;
}

// Uses lstat, so a symbolic link put in the thing's place would show as a link and not as its
// target. A missing path gives 0, which matches no real type, so a deleted thing fails the
// comparison as well.
mode_t typeOf(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

struct OptionCase {
    const char *name;
    QStringList args;      // THING stands for the path; GOLDEN and PROJECT for good files
    // A fragment to be found within stderr, not the whole of it, so a row may leave out the end of
    // a message that another row already checks.
    const char *expected;  // on stderr, THING for the path
};

// clang-format off
const OptionCase kOptions[] = {
    {"SnapshotOut", {"snapshot", "--simulate", "1", "--camera", "1", "--out", "THING"},
     "quelvane-cli snapshot: --out THING: WHY; only a regular file or a new name is written"},
    {"ProjectJunit", {"project", "run", "PROJECT", "--simulate", "1", "--junit", "THING"},
     "quelvane-cli project: --junit THING: WHY; only a regular file or a new name"},
    {"ProjectCsv", {"project", "run", "PROJECT", "--simulate", "1", "--csv", "THING"},
     "quelvane-cli project: --csv THING: WHY"},
    {"RunInJunit", {"run-in", "--simulate", "1", "--virtual-time", "--duration", "10s", "--junit", "THING"},
     "quelvane-cli run-in: --junit THING: WHY"},
    {"RunInCsv", {"run-in", "--simulate", "1", "--virtual-time", "--duration", "10s", "--csv", "THING"},
     "quelvane-cli run-in: --csv THING: WHY"},
    {"RunInResultsFile", {"run-in", "--simulate", "1", "--virtual-time", "--duration", "10s", "--results", "THING"},
     "quelvane-cli run-in: --results THING: WHY"},
    {"CompareJunit", {"compare", "--golden", "GOLDEN", "--snapshot", "GOLDEN", "--junit", "THING"},
     "quelvane-cli compare: --junit THING: WHY"},
    {"CompareGolden", {"compare", "--golden", "THING", "--snapshot", "GOLDEN"},
     "quelvane-cli compare: --golden THING: WHY; only a regular file is read"},
    {"CompareSnapshot", {"compare", "--golden", "GOLDEN", "--snapshot", "THING"},
     "quelvane-cli compare: --snapshot THING: WHY; only a regular file is read"},
    {"ProjectFile", {"project", "run", "THING", "--simulate", "1"},
     "quelvane-cli project run: cannot read THING: not a regular file"},
};
// clang-format on

class NotARegularFile : public ::testing::TestWithParam<std::tuple<KindCase, OptionCase>> {
protected:
    // The golden file comes from a real snapshot run, so the compare rows have one valid file and
    // can be refused for THING alone. If that run fails, the ASSERT returns before the project
    // file is written.
    static void SetUpTestSuite() {
        clitest::ensureApplication();
        files_ = new QTemporaryDir;
        const auto run = clitest::runCli({"snapshot", "--simulate", "1", "--camera", "1", "--out",
                                          files_->filePath("golden.json")});
        ASSERT_EQ(run.status, 0) << run.err;
        clitest::saveProject(files_->filePath("p.ini"),
                             {clitest::projectCommand(2, {0x81, 0x01, 0x04, 0x00, 0x02, 0xFF})});
    }
    static void TearDownTestSuite() {
        // Destroying the QTemporaryDir removes the folder with both files in it. The null pointer
        // leaves the suite ready to be set up again when tests are repeated.
        delete files_;
        files_ = nullptr;
    }
    static QTemporaryDir *files_;
    QTemporaryDir dir_;
};

QTemporaryDir *NotARegularFile::files_ = nullptr;

TEST_P(NotARegularFile, IsRefusedWithStatus2AndLeftAsItWas) {
    const auto &[kind, option] = GetParam();
    const std::string thing = dir_.filePath("thing").toStdString();
    // Must come before the program runs: with nothing at the path, a writing option would see a
    // new name and rightly accept it.
    if (!make(kind.kind, thing)) GTEST_SKIP() << "cannot make a " << kind.name << " here";
    const mode_t before = typeOf(thing);
    QStringList args = option.args;
    // The replacement is case-sensitive, so in {"project", "run", "PROJECT"} the subcommand stays
    // and the last element becomes the path of p.ini.
    args.replaceInStrings("THING", QString::fromStdString(thing));
    args.replaceInStrings("GOLDEN", files_->filePath("golden.json"));
    args.replaceInStrings("PROJECT", files_->filePath("p.ini"));
    // Opening a pipe in the ordinary way blocks until someone opens its other end, and nobody does
    // here, so the program has to find out the kind first.
    const auto run = clitest::runCli(args, 20000);
    EXPECT_EQ(run.status, 2) << run.err;
    // For CompareGolden on a pipe this gives "--golden <dir>/thing: not a regular file; only a
    // regular file is read".
    const QString expected = QString(option.expected)
                                 .replace("THING", QString::fromStdString(thing))
                                 .replace("WHY", kind.why);
    EXPECT_NE(run.err.find(expected.toStdString()), std::string::npos) << run.err;
    // Catches a writer that puts a finished regular file in place by renaming it over the thing.
    EXPECT_EQ(typeOf(thing), before);
    // QDir::System is needed because Qt lists pipes and device nodes under that filter alone. The
    // exact list also shows up a temporary file left beside the thing.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"thing"});
}

// The tuple holds the kind first and the option second, but the name turns them round, as in
// SnapshotOutOntoPipe. Three kinds by ten options make thirty distinct names.
std::string caseName(const ::testing::TestParamInfo<std::tuple<KindCase, OptionCase>> &info) {
    return std::string(std::get<1>(info.param).name) + "Onto" + std::get<0>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Options, NotARegularFile,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kOptions)),
                         caseName);

// The writers and the reader the window shares with the station: refused at the file itself.
struct FileUse {
    const char *name;
    // Gives functions with different data arguments one signature. The writers get empty data,
    // since the path alone should decide the outcome.
    std::function<bool(const std::string &path, std::string &error)> use;
};

const FileUse kUses[] = {
    {"JUnitReport",
     [](const std::string &p, std::string &e) { return results::writeJUnit(p, {}, e); }},
    {"CsvReport", [](const std::string &p, std::string &e) { return results::writeCsv(p, {}, e); }},
    {"SnapshotWritten",
     [](const std::string &p, std::string &e) { return snapshot::writeFile(p, {}, e); }},
    {"SnapshotRead",
     [](const std::string &p, std::string &e) {
         snapshot::Snapshot s;
         return snapshot::readFile(p, s, e);
     }},
};

class SharedFileUse : public ::testing::TestWithParam<std::tuple<KindCase, FileUse>> {
protected:
    QTemporaryDir dir_;
};

TEST_P(SharedFileUse, FailsNamingTheKindAndLeavesItAsItWas) {
    const auto &[kind, use] = GetParam();
    const std::string thing = dir_.filePath("thing").toStdString();
    if (!make(kind.kind, thing)) GTEST_SKIP() << "cannot make a " << kind.name << " here";
    const mode_t before = typeOf(thing);
    std::string error;
    EXPECT_FALSE(use.use(thing, error));
    // The std::string makes this a comparison of text, not of pointers. The snapshot reader words
    // a folder like the other kinds, while the writers report it as "Is a directory".
    EXPECT_NE(error.find(use.name == std::string("SnapshotRead") ? "not a regular file" : kind.why),
              std::string::npos)
        << error;
    EXPECT_EQ(typeOf(thing), before);
}

INSTANTIATE_TEST_SUITE_P(Uses, SharedFileUse,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kUses)),
                         [](const ::testing::TestParamInfo<std::tuple<KindCase, FileUse>> &info) {
                             return std::string(std::get<1>(info.param).name) + "Onto" +
                                    std::get<0>(info.param).name;
                         });

}  // namespace
