// Snapshots compared against a golden one row by row, their JSON both ways, and the files:
// written whole or not at all, read defensively.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "cli_process.h"
#include "snapshot/compare.h"
#include "tests/support/files.h"

namespace {

using snapshot::Row;
using snapshot::RowVerdict;
using snapshot::Snapshot;

// The answer bytes are wrapped as a reply of camera 1, so answered("power", "02", "on") holds the
// reply "90 50 02 FF" and the answer "02". The inquiry name also fills the second field; the
// table's hand-written rows put "Power" there and still expect Same, so that field must not count
// in the comparison.
Row answered(const char *inquiry, const char *answer, const char *meaning) {
    return {inquiry, inquiry, "answered", std::string("90 50 ") + answer + " FF", answer, meaning};
}

// The row is present but holds no reply or answer; the comparison is expected to judge it Missing,
// just as if the row were not there.
Row unanswered(const char *inquiry) {
    return {inquiry, inquiry, "no answer", "", "", "no answer"};
}

// Row order matters: the verdict lists in CompareCase are matched to these rows by position. Every
// call gives equal contents, so a file test can compare what was written with the JSON of a second
// call.
Snapshot golden() {
    Snapshot s;
    s.camera = 1;
    s.time = "2026-12-15T10:00:00Z";
    s.rows = {answered("power", "02", "on"), answered("zoom-position", "00 00 00 00", "0x0000"),
              answered("mute", "03", "off")};
    return s;
}

struct CompareCase {
    const char *name;
    std::vector<Row> actualRows;
    std::vector<std::string> excluded;
    std::vector<RowVerdict> verdicts;  // power, zoom-position, mute
    bool pass;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the type;
// without it a failing case would be shown as raw bytes.
void PrintTo(const CompareCase &c, std::ostream *os) {
    *os << c.name;
}

class SnapshotCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(SnapshotCompare, JudgesEveryGoldenRowAndTheVerdict) {
    Snapshot g = golden();
    g.excluded = GetParam().excluded;
    // Only the rows are set here, so a passing case such as AllSame also shows that the golden's
    // time need not match.
    Snapshot actual;
    actual.rows = GetParam().actualRows;
    const auto result = snapshot::compare(g, actual);
    // The result has one entry per golden row even when the actual has fewer:
    // NoAnswerAndNoRowAreMissing passes in two rows and still expects three verdicts. ASSERT stops
    // on a shorter result before the loop indexes past its end.
    ASSERT_EQ(result.rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(result.rows[i].verdict, GetParam().verdicts[i]) << result.rows[i].inquiry;
    // In the table a Different or Missing row goes with a failed result, while an Excluded one
    // leaves it passing.
    EXPECT_EQ(result.pass, GetParam().pass);
}

const auto kSame = RowVerdict::Same;
const auto kDifferent = RowVerdict::Different;
const auto kMissing = RowVerdict::Missing;
const auto kExcluded = RowVerdict::Excluded;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SnapshotCompare, ::testing::Values(
    CompareCase{"AllSame", golden().rows, {}, {kSame, kSame, kSame}, true},
    CompareCase{"AnotherAnswerIsDifferent",
        {answered("power", "03", "standby"), answered("zoom-position", "00 00 00 00", "0x0000"),
         answered("mute", "03", "off")}, {}, {kDifferent, kSame, kSame}, false},
    CompareCase{"AnErrorWhereAnAnswerWasIsDifferent",
        {{"power", "Power", "error", "90 60 02 FF", "", "syntax error"},
         answered("zoom-position", "00 00 00 00", "0x0000"), answered("mute", "03", "off")},
        {}, {kDifferent, kSame, kSame}, false},
    CompareCase{"NoAnswerAndNoRowAreMissing",
        {answered("power", "02", "on"), unanswered("zoom-position")}, {},
        {kSame, kMissing, kMissing}, false},
    CompareCase{"ExcludedRowIsNotCompared",
        {answered("power", "02", "on"), answered("zoom-position", "12 34 00 00", "0x1234"),
         answered("mute", "03", "off")}, {"zoom-position"}, {kSame, kExcluded, kSame}, true},
    CompareCase{"SameDisplayOfAnotherCameraStillComparesTheAnswerBytes",
        {{"power", "Power", "answered", "A0 50 02 FF", "02", "on"},
         answered("zoom-position", "00 00 00 00", "0x0000"), answered("mute", "03", "off")},
        {}, {kSame, kSame, kSame}, true}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(SnapshotJson, RoundTripKeepsEveryFieldAndTheExclusions) {
    Snapshot s = golden();
    // An unanswered row takes empty reply and answer strings through the JSON as well.
    s.rows.push_back(unanswered("flip"));
    s.excluded = {"zoom-position"};
    Snapshot back;
    std::string error;
    ASSERT_TRUE(snapshot::fromJson(snapshot::toJson(s), back, error)) << error;
    EXPECT_EQ(back.camera, 1);
    EXPECT_EQ(back.time, s.time);
    EXPECT_EQ(back.excluded, s.excluded);
    ASSERT_EQ(back.rows.size(), s.rows.size());
    for (size_t i = 0; i < s.rows.size(); ++i) {
        EXPECT_EQ(back.rows[i].inquiry, s.rows[i].inquiry);
        EXPECT_EQ(back.rows[i].outcome, s.rows[i].outcome);
        EXPECT_EQ(back.rows[i].reply, s.rows[i].reply);
        EXPECT_EQ(back.rows[i].answer, s.rows[i].answer);
        EXPECT_EQ(back.rows[i].meaning, s.rows[i].meaning);
    }
}

struct BadJsonCase {
    const char *name;
    const char *text;
    const char *error;
};

void PrintTo(const BadJsonCase &c, std::ostream *os) {
    *os << c.name;
}

class SnapshotBadJson : public ::testing::TestWithParam<BadJsonCase> {};

TEST_P(SnapshotBadJson, IsRefusedWithItsReason) {
    Snapshot out;
    std::string error;
    EXPECT_FALSE(snapshot::fromJson(GetParam().text, out, error));
    // rfind from position 0 can match only at the start, so a result of 0 means the error begins
    // with the expected text; what follows, such as the detail after "not JSON (", is left open.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SnapshotBadJson, ::testing::Values(
    BadJsonCase{"NotJson", "{\"rows\": [", "not JSON ("},
    BadJsonCase{"AnArray", "[1, 2]", "not a snapshot"},
    BadJsonCase{"NoFormat", "{\"rows\": []}", "not a snapshot"},
    BadJsonCase{"NoRows", "{\"format\": \"quelvane-snapshot\"}", "a snapshot without \"rows\""},
    BadJsonCase{"RowWithoutOutcome",
        "{\"format\": \"quelvane-snapshot\", \"rows\": [{\"inquiry\": \"power\"}]}",
        "row 1 is not an object"},
    BadJsonCase{"NumberAsMeaning",
        "{\"format\": \"quelvane-snapshot\", \"rows\": [{\"inquiry\": \"power\", "
        "\"outcome\": \"answered\", \"meaning\": 2}]}", "row 1 is not an object"},
    BadJsonCase{"ExcludedNotNames",
        "{\"format\": \"quelvane-snapshot\", \"rows\": [], \"excluded\": [3]}",
        "\"excluded\" holds"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(SnapshotFile, WriteToAMissingFolderFailsAndLeavesNothing) {
    clitest::ensureApplication();
    QTemporaryDir dir;
    // The parent folder does not exist, so the write has to fail; the empty check below would also
    // catch a folder created on the way or a leftover temporary file.
    const std::string path = dir.path().toStdString() + "/no-such-folder/unit.json";
    std::string error;
    EXPECT_FALSE(snapshot::writeFile(path, golden(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));
}

TEST(SnapshotFile, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    clitest::ensureApplication();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/unit.json";
    support::writeFile(path, "old");
    std::string error;
    ASSERT_TRUE(snapshot::writeFile(path, golden(), error)) << error;
    EXPECT_EQ(support::readFile(path), snapshot::toJson(golden()));
    // A temporary file left beside the target would make this 2.
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry :
         std::filesystem::directory_iterator(dir.path().toStdString()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST(SnapshotFile, FileOverTheSizeCapIsRefusedUnread) {
    clitest::ensureApplication();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/huge.json";
    // One byte over the cap, and all spaces: if the text were parsed, the error would be about
    // JSON, so the exact size message shows the file was refused before that.
    support::writeFile(path, std::string(snapshot::kMaxFileBytes + 1, ' '));
    Snapshot out;
    std::string error;
    EXPECT_FALSE(snapshot::readFile(path, out, error));
    EXPECT_EQ(error, "larger than 4 MiB");
}

}  // namespace
