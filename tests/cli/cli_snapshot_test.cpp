// quelvane-cli snapshot and compare as processes: the snapshot file written whole, the live
// camera and saved snapshots compared against golden files, and the verdict's exit status.
#include <gtest/gtest.h>
#include <signal.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <filesystem>

#include "cli_process.h"
#include "snapshot/snapshot.h"
#include "tests/support/files.h"
#include "visca/inquiries.h"

using clitest::runCli;
using clitest::SimProcess;

namespace {

// Takes snapshots of simulated cameras, compares them with golden files and checks the printed
// rows, the files and the exit status. The fixture keeps a test's files in a temporary folder that
// is removed with it. A typical test calls takeGolden(), may change the file through read(),
// rowNamed() and write(), and then runs compare against a newly simulated camera or a saved
// snapshot. An ASSERT that fails inside a helper ends only that helper, so the test itself goes
// on.
class CliSnapshot : public ::testing::Test {
protected:
    void SetUp() override { clitest::ensureApplication(); }
    QString file(const char *name) const { return dir_.filePath(name); }
    // A snapshot of camera 1 of a fresh simulated chain, written to `name`.
    void takeGolden(const char *name) {
        const auto run =
            runCli({"snapshot", "--simulate", "1", "--camera", "1", "--out", file(name)});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    snapshot::Snapshot read(const char *name) const {
        snapshot::Snapshot s;
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(snapshot::readFile(file(name).toStdString(), s, error)) << error;
        return s;
    }
    void write(const char *name, const snapshot::Snapshot &s) const {
        std::string error;
        ASSERT_TRUE(snapshot::writeFile(file(name).toStdString(), s, error)) << error;
    }

    QTemporaryDir dir_;
};

// Gives a reference into s.rows, so a change through it lands in the snapshot; it is valid only
// until the rows are reallocated. An unknown inquiry throws, which fails the test with the missing
// name.
snapshot::Row &rowNamed(snapshot::Snapshot &s, const std::string &inquiry) {
    for (snapshot::Row &row : s.rows)
        if (row.inquiry == inquiry) return row;
    throw std::runtime_error("no row " + inquiry);
}

}  // namespace

// Camera 2 of two is asked, so that the address matters: its replies start with A0 (0x80 + 2 *
// 0x10), where camera 1's start with 90.
TEST_F(CliSnapshot, SnapshotOverASimulatorOnAPtyHoldsEveryInquiryAndTheUnitsIdentity) {
    SimProcess sim({"--cameras", "2"});
    ASSERT_FALSE(sim.device().empty());
    const auto run = runCli({"snapshot", "--port", QString::fromStdString(sim.device()), "--camera",
                             "2", "--out", file("unit.json")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const snapshot::Snapshot s = read("unit.json");
    EXPECT_EQ(s.camera, 2);
    ASSERT_EQ(s.rows.size(), visca::inquiryRows().size());
    EXPECT_EQ(s.find("power")->reply, "A0 50 02 FF");
    EXPECT_EQ(s.find("power")->meaning, "on");
    // The file is also parsed as plain JSON, which checks the key names as written and not only
    // what readFile() makes of them.
    const QJsonObject root =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(support::readFile(file("unit.json").toStdString())))
            .object();
    EXPECT_TRUE(root["identity"].toObject()["version"].toObject()["meaning"].toString().startsWith(
        "vendor "));
    EXPECT_FALSE(root["time"].toString().isEmpty());
}

TEST_F(CliSnapshot, LiveCameraLikeTheGoldenUnitPasses) {
    takeGolden("golden.json");
    const auto run =
        runCli({"compare", "--golden", file("golden.json"), "--simulate", "1", "--camera", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = run.outLines();
    // One line per inquiry and a last one for the verdict. The fields of a row are separated by
    // tabs: inquiry, verdict, golden meaning, actual meaning.
    ASSERT_EQ(lines.size(), visca::inquiryRows().size() + 1) << run.out;
    EXPECT_EQ(lines[0], "power\tsame\ton\ton");
    EXPECT_EQ(lines.back(), "verdict\tpass");
}

TEST_F(CliSnapshot, AnotherAnswerIsDifferentAndFailsUnlessExcluded) {
    takeGolden("golden.json");
    snapshot::Snapshot g = read("golden.json");
    // The position is spread over the low halves of four bytes: 01 02 03 04 reads as 0x1234. A
    // freshly simulated camera reports another position, so just this row is changed to differ.
    rowNamed(g, "zoom-position") = {"zoom-position",        "Zoom position", "answered",
                                    "90 50 01 02 03 04 FF", "01 02 03 04",   "0x1234"};
    write("golden.json", g);
    const auto failed = runCli(
        {"compare", "--golden", file("golden.json"), "--simulate", "1", "--camera", "1", "--json"});
    EXPECT_EQ(failed.status, 1) << failed.err;
    const auto lines = failed.outLines();
    ASSERT_EQ(lines.size(), visca::inquiryRows().size() + 1);
    const QJsonObject zoom = QJsonDocument::fromJson(QByteArray::fromStdString(lines[1])).object();
    EXPECT_EQ(zoom["inquiry"].toString(), "zoom-position");
    EXPECT_EQ(zoom["verdict"].toString(), "different");
    EXPECT_EQ(zoom["golden"].toString(), "0x1234");
    EXPECT_EQ(lines.back(), "{\"verdict\":\"fail\"}");

    // The golden row keeps its differing value, so the pass can come only from the exclusion. The
    // row is still printed, marked as excluded.
    g.excluded = {"zoom-position"};
    write("golden.json", g);
    const auto passed =
        runCli({"compare", "--golden", file("golden.json"), "--simulate", "1", "--camera", "1"});
    EXPECT_EQ(passed.status, 0) << passed.err;
    EXPECT_NE(passed.out.find("zoom-position\texcluded\t"), std::string::npos) << passed.out;
}

TEST_F(CliSnapshot, SilentCameraSnapshotIsWrittenWithNoAnswersAndStatusOne) {
    // The time-out is per inquiry, so 20 ms keeps a run through the whole table short. Status 1
    // reports the silence, but the file is still written with a row for each inquiry.
    const auto run = runCli({"snapshot", "--simulate", "1", "--fault", "1:silent", "--camera", "1",
                             "--timeout", "20", "--out", file("silent.json")});
    EXPECT_EQ(run.status, 1) << run.err;
    const snapshot::Snapshot s = read("silent.json");
    ASSERT_EQ(s.rows.size(), visca::inquiryRows().size());
    for (const snapshot::Row &row : s.rows)
        EXPECT_EQ(row.outcome, "no answer") << row.inquiry;
}

TEST_F(CliSnapshot, SavedSnapshotOfASilentCameraIsMissingEveryRow) {
    takeGolden("golden.json");
    ASSERT_EQ(runCli({"snapshot", "--simulate", "1", "--fault", "1:silent", "--camera", "1",
                      "--timeout", "20", "--out", file("silent.json")})
                  .status,
              1);
    // Both sides come from files here, so no camera is given. A row without an answer gets the
    // verdict "missing", apart from "different", and fails the comparison as well.
    const auto run =
        runCli({"compare", "--golden", file("golden.json"), "--snapshot", file("silent.json")});
    EXPECT_EQ(run.status, 1) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), visca::inquiryRows().size() + 1);
    EXPECT_EQ(lines[0], "power\tmissing\ton\tno answer");
    EXPECT_EQ(lines.back(), "verdict\tfail");
}

// The silent camera and a time-out of ten minutes hold the program at its first inquiry, so the
// interrupt is sure to arrive before the snapshot is complete.
TEST_F(CliSnapshot, SigintDuringASnapshotWritesNoFile) {
    SimProcess sim({"--fault", "1:silent"});
    ASSERT_FALSE(sim.device().empty());
    QProcess cli;
    cli.start(QUELVANE_CLI_BINARY,
              {"snapshot", "--port", QString::fromStdString(sim.device()), "--camera", "1",
               "--timeout", "600000", "--out", file("unit.json")});
    // Wait for the inquiry in the simulator's trace before sending the signal: it proves that the
    // program has started and is waiting for the camera.
    ASSERT_TRUE(sim.traceHas("81 09 04 00 FF"));
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 2);
    EXPECT_EQ(cli.readAllStandardError().toStdString(), "quelvane-cli snapshot: interrupted\n");
    // The whole folder must be empty, which rules out a partly written file under another name
    // too.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path().toStdString()));
}

namespace {

struct FileErrorCase {
    const char *name;
    const char *golden;  // the golden file's text; nullptr: no file
    QStringList args;    // after --golden FILE
    const char *stderrStart;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileErrorCase. Without it a failing case would be described by the raw bytes of the struct.
void PrintTo(const FileErrorCase &c, std::ostream *os) {
    *os << c.name;
}

class CliSnapshotFiles : public ::testing::TestWithParam<FileErrorCase> {};

TEST_P(CliSnapshotFiles, PrintOneLineOnStderrAndExitTwo) {
    clitest::ensureApplication();
    QTemporaryDir dir;
    const QString golden = dir.filePath("golden.json");
    if (GetParam().golden != nullptr) support::writeFile(golden.toStdString(), GetParam().golden);
    QStringList args = GetParam().args;
    // The table is built before the temporary folder exists, so its rows write DIR where the path
    // goes.
    args.replaceInStrings("DIR", dir.path());
    // The NoGolden row brings its own empty --golden, and this adds a second one after it; the
    // empty value must be refused all the same.
    if (args.first() == "compare") args << "--golden" << golden;
    const auto run = runCli(args);
    EXPECT_EQ(run.status, 2);
    // rfind() with position 0 can match only at the start, so this tests a prefix; the rest of the
    // message may hold a path that changes with each run.
    EXPECT_EQ(run.err.rfind(GetParam().stderrStart, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    // A missing output folder is an error and must not be created on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("none/unit.json").toStdString()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CliSnapshotFiles, ::testing::Values(
    FileErrorCase{"MissingGolden", nullptr, {"compare", "--simulate", "1", "--camera", "1"},
        "quelvane-cli compare: cannot read golden file "},
    FileErrorCase{"GoldenNotJson", "{\"format\": ", {"compare", "--simulate", "1", "--camera", "1"},
        "quelvane-cli compare: cannot read golden file "},
    FileErrorCase{"GoldenNotASnapshot", "{\"rows\": []}", {"compare", "--snapshot", "DIR/x.json"},
        "quelvane-cli compare: cannot read golden file "},
    FileErrorCase{"MissingSnapshot", "{\"format\": \"quelvane-snapshot\", \"rows\": []}",
        {"compare", "--snapshot", "DIR/none.json"}, "quelvane-cli compare: cannot read snapshot "},
    FileErrorCase{"NoGolden", nullptr, {"compare", "--snapshot", "DIR/x.json", "--golden", ""},
        "quelvane-cli compare: bad value '' for --golden"},
    FileErrorCase{"NoOut", nullptr, {"snapshot", "--simulate", "1", "--camera", "1"},
        "quelvane-cli snapshot: give --out FILE"},
    FileErrorCase{"OutInAMissingFolder", nullptr,
        {"snapshot", "--simulate", "1", "--camera", "1", "--out", "DIR/none/unit.json"},
        "quelvane-cli snapshot: cannot write "}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

TEST_F(CliSnapshot, JunitReportHasOneTestCaseAnInquiryWithTheVerdicts) {
    takeGolden("golden.json");
    snapshot::Snapshot g = read("golden.json");
    // One row is made to differ and another is excluded, so failures="1" below shows that an
    // excluded inquiry keeps its test case but isn't counted as a failure.
    rowNamed(g, "zoom-position").answer = "01 02 03 04";
    rowNamed(g, "zoom-position").meaning = "0x1234";
    g.excluded = {"mute"};
    write("golden.json", g);
    const auto run = runCli({"compare", "--golden", file("golden.json"), "--simulate", "1",
                             "--camera", "1", "--junit", file("report.xml")});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string xml = support::readFile(file("report.xml").toStdString());
    std::size_t cases = 0;
    for (std::size_t at = xml.find("<testcase "); at != std::string::npos;
         at = xml.find("<testcase ", at + 1))
        ++cases;
    EXPECT_EQ(cases, visca::inquiryRows().size()) << xml.substr(0, 600);
    EXPECT_NE(xml.find("failures=\"1\""), std::string::npos) << xml.substr(0, 600);
    EXPECT_NE(xml.find("different: golden 0x1234, actual"), std::string::npos);
    EXPECT_NE(xml.find("excluded in the golden file"), std::string::npos);
}

TEST_F(CliSnapshot, UnwritableJunitReportIsACommandErrorAfterTheVerdict) {
    takeGolden("golden.json");
    // The golden file is compared with itself, which by itself would pass with status 0, so status
    // 2 can come only from the report that can't be written.
    const auto run = runCli({"compare", "--golden", file("golden.json"), "--snapshot",
                             file("golden.json"), "--junit", file("no/such/dir/report.xml")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(file("no/such/dir/report.xml").toStdString()));
}
