// A camera that sends stray bytes before every reply (quelvane-sim --fault 1:garbage on a
// pseudo-terminal): the station still hears every reply, and tells how many bytes it threw
// away.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "cli_process.h"
#include "tests/support/files.h"
#include "visca/inquiries.h"

using clitest::runCli;
using clitest::SimProcess;

namespace {

// Compares runs against a simulator that adds stray bytes with runs against one that does not, and
// checks the noise count in each form it is told: text, JSON, snapshot and run-in reports. The
// bounds rest on one to three stray bytes before a reply, so they grow with the number of replies.
// onPort aims one argument list at either simulator, which keeps the two runs alike in all but the
// line. objectOf turns a line that is not JSON into an empty object, so the field checks decide
// the failure.
QJsonObject objectOf(const std::string &line) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

// Takes the list by value, so the caller can use it again for the other simulator. The port goes
// in right after the subcommand, which must be there: {"inquire", "--all"} becomes {"inquire",
// "--port", device, "--all"}.
QStringList onPort(const SimProcess &sim, QStringList args) {
    args.insert(1, "--port");
    args.insert(2, QString::fromStdString(sim.device()));
    return args;
}

}  // namespace

TEST(CliNoise, EveryInquiryIsAnsweredThroughStrayBytesAsWithoutThem) {
    SimProcess clean;
    SimProcess noisy({"--fault", "1:garbage"});
    ASSERT_FALSE(clean.device().empty());
    ASSERT_FALSE(noisy.device().empty());
    const QStringList args = {"inquire", "--camera", "1", "--all"};
    const auto expected = runCli(onPort(clean, args));
    // Fatal, since two runs that failed alike would otherwise pass as equal.
    ASSERT_EQ(expected.status, 0) << expected.err;
    const auto run = runCli(onPort(noisy, args));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.outLines().size(), visca::inquiryRows().size());
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.out.find("no answer"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(CliNoise, SendShowsTheAcknowledgeAndCompletionAndTheNoiseThrownAway) {
    SimProcess noisy({"--fault", "1:garbage"});
    ASSERT_FALSE(noisy.device().empty());
    const auto run = runCli(onPort(noisy, {"send", "81 01 04 00 02 FF"}));
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "-> 81 01 04 00 02 FF   Power on");
    EXPECT_EQ(lines[1], "<- 90 41 FF   Acknowledge, socket 1");
    EXPECT_EQ(lines[2], "<- 90 51 FF   Completion, socket 1");
    EXPECT_TRUE(lines[3].starts_with("-- ") && lines[3].ends_with(" bytes of noise thrown away"))
        << lines[3];
    // Skips "-- " and reads digits up to the next blank, so "-- 4 bytes of noise thrown away"
    // gives 4.
    const int noise = std::stoi(lines[3].substr(3));
    EXPECT_GE(noise, 1);
    EXPECT_LE(noise, 6) << "at most 3 stray bytes before each of two replies";
}

TEST(CliNoise, JsonTellsTheNoiseOfEachExchangeAndNoneOnACleanLine) {
    SimProcess clean;
    SimProcess noisy({"--fault", "1:garbage"});
    ASSERT_FALSE(noisy.device().empty());
    const QStringList inquire = {"inquire", "--camera", "1", "--json", "power", "version"};
    long total = 0;
    for (const std::string &line : runCli(onPort(noisy, inquire)).outLines()) {
        const QJsonObject o = objectOf(line);
        EXPECT_EQ(o["outcome"].toString(), "answered") << line;
        // A missing field would read as 0 and pass the upper bound, so its presence is checked
        // first.
        ASSERT_TRUE(o.contains("noise_bytes")) << line;
        EXPECT_LE(o["noise_bytes"].toInt(), 3) << line;
        // Summed because the lower bound is asked of the two inquiries together, not of each line.
        total += o["noise_bytes"].toInt();
    }
    EXPECT_GE(total, 1);
    // The default of -1 tells a missing field from a true count of 0.
    for (const std::string &line : runCli(onPort(clean, inquire)).outLines())
        EXPECT_EQ(objectOf(line)["noise_bytes"].toInt(-1), 0) << line;

    // The acknowledge and the completion belong to one exchange, so a single object carries the
    // noise of both.
    const auto sent = runCli(onPort(noisy, {"send", "--json", "81 01 04 00 02 FF"}));
    ASSERT_EQ(sent.outLines().size(), 1u) << sent.out;
    const QJsonObject o = objectOf(sent.outLines()[0]);
    EXPECT_EQ(o["outcome"].toString(), "completed");
    EXPECT_GE(o["noise_bytes"].toInt(), 1);
}

TEST(CliNoise, SnapshotJsonTellsTheNoiseOfTheWholeRun) {
    SimProcess noisy({"--fault", "1:garbage"});
    ASSERT_FALSE(noisy.device().empty());
    QTemporaryDir dir;
    const auto run = runCli(onPort(
        noisy, {"snapshot", "--camera", "1", "--json", "--out", dir.filePath("unit.json")}));
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.outLines().size(), 1u) << run.out;
    const QJsonObject o = objectOf(run.outLines()[0]);
    EXPECT_EQ(o["camera"].toInt(), 1);
    // One reply per inquiry puts the total between N and 3N for N rows. The cast keeps the
    // comparison with toInt() between signed numbers.
    const auto answers = static_cast<int>(visca::inquiryRows().size());
    EXPECT_GE(o["noise_bytes"].toInt(), answers) << "at least one stray byte before each answer";
    EXPECT_LE(o["noise_bytes"].toInt(), 3 * answers);
}

// The run-in's reports tell each camera the noise of its link: the chain's cameras share it.
TEST(CliNoise, RunInReportsTellTheNoiseOfEachCamerasLink) {
    QTemporaryDir dir;
    // Gives the first count at or after `from`, or -1 when there is none, so a missing property
    // cannot pass for a count of 0. The number ends at the first character that is no digit.
    const auto property = [](const std::string &junit, std::size_t from) {
        const std::string key = "link noise bytes: ";
        const std::size_t at = junit.find(key, from);
        return at == std::string::npos ? -1L : std::stol(junit.substr(at + key.size()));
    };
    const QStringList args = {"run-in", "--simulate", "2", "--virtual-time", "--cycles", "1"};
    const auto noisy = runCli(args + QStringList{"--fault", "1:garbage", "--junit",
                                                 dir.filePath("noisy.xml"), "--csv",
                                                 dir.filePath("noisy.csv")});
    // Status 2 would mean that the run itself failed; a verdict of either sort still writes the
    // reports read below.
    ASSERT_NE(noisy.status, 2) << noisy.err;
    const std::string junit = support::readFile(dir.filePath("noisy.xml").toStdString());
    // The +1 steps past the first match, so this finds where camera 2's test case begins. Without
    // a second one the search yields -1, which cannot equal a first count of 7 or more.
    const std::size_t second = junit.find("<testcase ", junit.find("<testcase ") + 1);
    const long first = property(junit, 0);
    EXPECT_GE(first, 7) << "a stray byte at least before each of camera 1's replies\n" << junit;
    EXPECT_EQ(property(junit, second), first) << junit;
    const std::string csv = support::readFile(dir.filePath("noisy.csv").toStdString());
    // Looks at the header row alone; the commas on both sides show that the text is the whole name
    // of a column.
    EXPECT_NE(csv.substr(0, csv.find('\n')).find(",link noise bytes,"), std::string::npos) << csv;

    const auto clean = runCli(args + QStringList{"--junit", dir.filePath("clean.xml")});
    ASSERT_EQ(clean.status, 0) << clean.err;
    // Exactly 0 also proves that the property is written on a quiet link and not left out.
    EXPECT_EQ(property(support::readFile(dir.filePath("clean.xml").toStdString()), 0), 0);
}
