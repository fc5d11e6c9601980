/*
 * Exports the sample session through traffic::Export into a temporary folder and compares the
 * files with the exact text expected, then looks at what is left on disk when an export fails, is
 * abandoned or finishes. The fixture fills the store and sets the time zone to UTC, because
 * exported times are local. Its exportTo drives start and step to the end. The quoting of CSV
 * fields and JSON strings is tested apart, without a store.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/files.h"
#include "tests/traffic/traffic_records.h"
#include "traffic/export.h"

using namespace traffic_test;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path &path) {
    return support::readFile(path.string());
}

class TrafficExport : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char *tz = std::getenv("TZ")) savedTz_ = tz;
        // An unset TZ and an empty one are different settings, so the flag is kept beside the text
        // and TearDown knows whether to set the variable or remove it.
        hadTz_ = std::getenv("TZ") != nullptr;
        setTimeZone("UTC");
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        folder_ = fs::temp_directory_path() / ("traffic_export_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        publish(store_, sampleSession());
    }
    void TearDown() override {
        if (hadTz_)
            setTimeZone(savedTz_.c_str());
        else {
            ::unsetenv("TZ");
            ::tzset();
        }
        // With an error code these calls report a failed cleanup instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }
    // Changing the variable is not enough: tzset makes the C library read it again, so that later
    // local times use the new zone.
    static void setTimeZone(const char *tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Exports the rows of `filter` in steps of two rows; the error, empty when it worked.
    std::string exportTo(const fs::path &path, traffic::Format format,
                         const traffic::Filter &filter) {
        traffic::Export out;
        std::string error;
        if (!out.start(path.string(), format, filter, store_.size(), error)) return error;
        while (!out.done()) {
            // Returning here destroys the export before its end, the same way out that the test of
            // the abandoned export takes.
            if (!out.step(store_, 2, error)) return error;
        }
        return {};
    }

    traffic::Store store_;
    fs::path folder_;
    std::string savedTz_;
    bool hadTz_ = false;
};

// The three masks are cameras, directions and kinds. Here they are bit 1 for camera 1, 0x03 for
// sent and received, and the bit numbered by the kind's value.
const traffic::Filter kCamera1Errors{1 << 1, 0x03, 1 << static_cast<int>(feed::Kind::Error)};
// Of the sample session this lets through rows 3, 4, 11 and 12.
const traffic::Filter kCamera1Power{
    1 << 1, 0x03,
    (1 << static_cast<int>(feed::Kind::Inquiry)) | (1 << static_cast<int>(feed::Kind::Answer))};

TEST_F(TrafficExport, FilesOfTheRowsShownAreExact) {
    const struct {
        const char *file;
        traffic::Format format;
        traffic::Filter filter;
        // Times follow from the sample's start, 1797331130000000 microseconds, plus the offset of
        // the row. The error of camera 1 comes 601000 later, which gives 1797331130601000 and the
        // clock time 10:38:50.601000.
        std::string expected;
    } cases[] = {
        {"rows.csv", traffic::Format::Csv, kCamera1Errors,
         "time,time_us,direction,link,camera,kind,socket,hex,meaning\n"
         "2026-12-15T10:38:50.601000+00:00,1797331130601000,received,1,1,error,0,90 60 41 FF,"
         "\"Error: " +
             std::string(visca::errorName(visca::kNotExecutable)) + ", to Power inquiry\"\n"},
        {"rows.jsonl", traffic::Format::JsonLines, kCamera1Power,
         "{\"time\":\"2026-12-15T10:38:50.100000+00:00\",\"time_us\":1797331130100000,"
         "\"direction\":\"sent\",\"link\":1,\"camera\":1,\"kind\":\"inquiry\",\"socket\":0,"
         "\"hex\":\"81 09 04 00 FF\",\"meaning\":\"Power inquiry\"}\n"
         "{\"time\":\"2026-12-15T10:38:50.104000+00:00\",\"time_us\":1797331130104000,"
         "\"direction\":\"received\",\"link\":1,\"camera\":1,\"kind\":\"answer\",\"socket\":0,"
         "\"hex\":\"90 50 02 FF\",\"meaning\":\"Power: on\"}\n"
         "{\"time\":\"2026-12-15T10:38:50.500000+00:00\",\"time_us\":1797331130500000,"
         "\"direction\":\"received\",\"link\":1,\"camera\":1,\"kind\":\"answer\",\"socket\":0,"
         "\"hex\":\"90 50 03 FF\",\"meaning\":\"answer to nothing asked: 03\"}\n"
         "{\"time\":\"2026-12-15T10:38:50.600000+00:00\",\"time_us\":1797331130600000,"
         "\"direction\":\"sent\",\"link\":1,\"camera\":1,\"kind\":\"inquiry\",\"socket\":0,"
         "\"hex\":\"81 09 04 00 FF\",\"meaning\":\"Power inquiry\"}\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = folder_ / c.file;
        ASSERT_EQ(exportTo(path, c.format, c.filter), "");
        EXPECT_EQ(readFile(path), c.expected);
    }
}

TEST_F(TrafficExport, TimesAreLocalWithTheirOffset) {
    // In a POSIX zone text the sign counts westwards, so CET-1 lies one hour ahead of UTC and
    // 10:38 becomes 11:38 with +01:00.
    setTimeZone("CET-1");
    const fs::path path = folder_ / "rows.csv";
    ASSERT_EQ(exportTo(path, traffic::Format::Csv, kCamera1Errors), "");
    // The line break at the front ties the match to the start of a row, after the header line.
    EXPECT_NE(readFile(path).find("\n2026-12-15T11:38:50.601000+01:00,"), std::string::npos);
}

TEST(TrafficExportText, CsvQuotesCommasQuotesAndLineBreaks) {
    // A comma, quote or line break puts the field in quotes, and a quote inside is doubled. An
    // empty field stays empty, without quotes.
    const std::pair<const char *, const char *> cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"on\"", "\"say \"\"on\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
    };
    for (const auto &[in, expected] : cases) {
        std::string out;
        traffic::appendCsvField(out, in);
        EXPECT_EQ(out, expected);
    }
}

TEST(TrafficExportText, JsonEscapesQuotesBackslashesAndControls) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"on\"", "\"say \\\"on\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"tab\there\nnext\r", "\"tab\\there\\nnext\\r\""},
        {std::string("bell\x07", 5), "\"bell\\u0007\""},
        {"about \xC3\x97"
         "6.2",
         "\"about \xC3\x97"
         "6.2\""},
    };
    for (const auto &[in, expected] : cases) {
        std::string out;
        traffic::appendJsonString(out, in);
        EXPECT_EQ(out, expected);
    }
}

TEST_F(TrafficExport, MissingFolderLeavesNoFileAndSaysWhy) {
    const fs::path missing = folder_ / "missing";
    const std::string error = exportTo(missing / "rows.csv", traffic::Format::Csv, {});
    EXPECT_NE(error.find("Cannot write " + (missing / "rows.csv").string()), std::string::npos)
        << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // Export must not create the folder it was pointed at.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(TrafficExport, UnwritableFolderLeavesNoFileAndSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const fs::path locked = folder_ / "locked";
    fs::create_directories(locked);
    // Reading and searching stay allowed so that the check at the end can list the folder; without
    // the write bit no file can be created in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string error = exportTo(locked / "rows.csv", traffic::Format::Csv, {});
    EXPECT_NE(error.find("Cannot write"), std::string::npos) << error;
    EXPECT_NE(error.find("rows.csv"), std::string::npos) << error;
    // The first letter is left out so that the text matches in either case.
    EXPECT_NE(error.find("ermission"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(TrafficExport, AbandonedExportKeepsTheFileThatWasThere) {
    const fs::path path = folder_ / "rows.csv";
    { std::ofstream(path) << "before\n"; }
    {
        traffic::Export out;
        std::string error;
        ASSERT_TRUE(out.start(path.string(), traffic::Format::Csv, {}, store_.size(), error));
        // Three of sixteen rows are done, so the export is under way when the closing brace
        // destroys it.
        ASSERT_TRUE(out.step(store_, 3, error));
        EXPECT_FALSE(out.done());
    }  // gone before its end
    EXPECT_EQ(readFile(path), "before\n");
    // One entry means that rows.csv stands alone, with no partly written file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(TrafficExport, FinishedExportReplacesTheFileThatWasThere) {
    const fs::path path = folder_ / "rows.csv";
    { std::ofstream(path) << "before\n"; }
    ASSERT_EQ(exportTo(path, traffic::Format::Csv, kCamera1Errors), "");
    // Position 0 means the file now begins with the header, so nothing of "before" is left in
    // front of it.
    EXPECT_EQ(readFile(path).rfind("time,", 0), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

}  // namespace
