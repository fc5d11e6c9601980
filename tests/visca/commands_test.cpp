// The command table: frames of every family decode back to their name and values, every
// row is reachable, and a frame of no row decodes to a readable fallback.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/visca/visca_test_util.h"
#include "visca/commands.h"
#include "visca/zoom_ratio.h"

namespace visca::test {
namespace {

// One row of the table: a frame as it goes to a camera and the exact text the decoder must give
// for it. A new command form gets a row here and is then tested without further code.
struct CommandCase {
    // The whole frame in hex, from the address byte to the closing FF. Values are mostly spread
    // over low nibbles: 02 0A 05 0C after 04 47 reads as 0x2A5C.
    const char *bytes;
    // Compared in full, so a change of wording, spacing or digits in the decoder fails the row.
    // The multiplication sign is written as its UTF-8 bytes C3 97, and the literal is broken after
    // it because a hex escape swallows the hex digits that follow: unbroken, the 4 of 4.3 would
    // join \x97.
    const char *text;
};

// clang-format off
const CommandCase kCommands[] = {
    {"81 01 04 00 02 FF",                         "Power on"},
    {"81 01 04 00 03 FF",                         "Power standby"},
    {"81 01 04 47 02 0A 05 0C FF",                "Zoom Direct 0x2A5C (about \xC3\x97" "4.3)"},
    {"81 01 04 47 04 00 00 00 FF",                "Zoom Direct 0x4000 (about \xC3\x97" "20.0)"},
    {"81 01 04 47 00 00 00 00 FF",                "Zoom Direct 0x0000 (about \xC3\x97" "1.0)"},
    {"81 01 04 47 01 02 03 04 05 06 07 08 FF",    "Zoom Focus Direct, zoom 0x1234 (about \xC3\x97" "1.7), focus 0x5678"},
    {"81 01 04 07 00 FF",                         "Zoom Stop"},
    {"81 01 04 07 02 FF",                         "Zoom Tele"},
    {"81 01 04 07 25 FF",                         "Zoom Tele (variable), speed 5"},
    {"81 01 04 07 35 FF",                         "Zoom Wide (variable), speed 5"},
    {"81 01 04 06 02 FF",                         "Digital Zoom on"},
    {"81 01 04 06 10 FF",                         "Digital Zoom x1/Max"},
    {"81 01 04 36 01 FF",                         "Digital Zoom Mode separate"},
    {"81 01 04 46 00 00 0E 0B FF",                "Digital Zoom Direct 0xEB (\xC3\x97" "12)"},
    {"81 01 04 08 27 FF",                         "Focus Far (variable), speed 7"},
    {"81 01 04 48 01 00 00 00 FF",                "Focus Direct 0x1000"},
    {"81 01 04 38 03 FF",                         "Focus Mode manual"},
    {"81 01 04 38 10 FF",                         "Focus Auto/Manual Toggle"},
    {"81 01 04 18 01 FF",                         "Focus One Push Trigger"},
    {"81 01 04 57 02 FF",                         "AF Mode zoom trigger"},
    {"81 01 04 27 01 02 00 05 FF",                "AF Time, active 0x12, interval 0x05"},
    {"81 01 04 28 0C 08 00 00 FF",                "Focus Near Limit 0xC800"},
    {"81 01 04 35 05 FF",                         "White Balance Mode manual"},
    {"81 01 04 03 02 FF",                         "R Gain up"},
    {"81 01 04 43 00 00 08 00 FF",                "R Gain Direct 0x80"},
    {"81 01 04 39 0A FF",                         "AE Mode shutter priority"},
    {"81 01 04 2C 0F FF",                         "Gain Limit 0x0F"},
    {"81 01 04 4A 00 00 01 05 FF",                "Shutter Direct 0x15"},
    {"81 01 04 29 01 02 03 04 FF",                "Spot AE Position, x 0x12, y 0x34"},
    {"81 01 04 5D 21 FF",                         "Exposure Response 0x21"},
    {"81 01 04 63 04 FF",                         "Picture Effect black and white"},
    {"81 01 04 75 10 FF",                         "Mute Toggle"},
    {"81 01 04 22 01 02 03 04 FF",                "Camera ID Write 0x1234"},
    {"81 01 04 23 12 34 56 78 FF",                "Data Write, first 0x1234, second 0x5678"},
    {"81 01 04 23 05 01 02 03 04 FF",             "Memory Save Write, address 0x05, data 0x1234"},
    {"81 01 04 24 5F 0A 0B FF",                   "Register Write, register 0x5F, value 0xAB"},
    {"81 01 04 73 12 00 05 02 01 00 00 00 00 00 00 FF", "Title Attributes, line 2, position 0x05, colour 0x02, blink 0x01"},
    {"81 01 04 73 21 48 45 4C 4C 4F 20 20 20 20 20 FF", "Title Characters 1-10, line 1, text \"HELLO     \""},
    {"81 01 04 74 13 FF",                         "Title Clear, line 3"},
    {"81 01 04 3F 02 75 FF",                      "Memory recall, number 0x75"},
    {"81 01 04 1C 05 0A 01 02 03 04 FF",          "Code 1C Set, flags 0x05, flags 0x0A, first 0x12, second 0x34"},
    {"81 01 04 49 00 00 00 20 FF",                "Colour Gain Direct 0x20"},
    {"81 01 05 04 07 01 23 FF",                   "Test, code 0x07, hundreds 0x01, rest 0x23"},
    {"81 01 06 01 18 14 03 01 FF",                "Pan-tilt Drive, pan speed 0x18, tilt speed 0x14, direction up"},
    {"81 01 06 01 18 14 02 02 FF",                "Pan-tilt Drive, pan speed 0x18, tilt speed 0x14, direction down-right"},
    {"81 01 06 02 18 14 00 01 02 0C 00 00 00 00 FF", "Pan-tilt Absolute, pan speed 0x18, tilt speed 0x14, pan 0x012C, tilt 0x0000"},
    {"81 01 06 04 FF",                            "Pan-tilt Home"},
    {"81 01 06 08 02 FF",                         "IR Receive on"},
    {"81 99 CC 08 FF",                            "Chip Command 0x08"},
    {"81 99 AB 00 01 02 03 04 05 FF",             "Chip Register Write, command 0xAB, register 0x0123, value 0x45"},
    {"81 01 00 01 FF",                            "Interface Clear"},
    {"88 01 00 01 FF",                            "Interface Clear"},
    {"88 30 01 FF",                               "Address Set"},
    {"82 21 FF",                                  "Cancel, socket 1"},
};
// clang-format on

class Commands : public ::testing::TestWithParam<CommandCase> {};

// Runs once for each row, with a decoder of its own, so no row can lean on what an earlier frame
// left behind.
TEST_P(Commands, DecodeToTheirNameAndValues) {
    Decoder decoder;
    // The direction matters: these frames must be read as sent to a camera, not as replies.
    const Decoded d = decodeText(decoder, Direction::ToCamera, GetParam().bytes);
    EXPECT_EQ(d.text, GetParam().text);
    // Checked beside the text because callers can tell a recognised command from a fallback by
    // this flag alone.
    EXPECT_TRUE(d.known);
}

// The parameterised test has no cases until this line binds it to the table. The rows are copied,
// but their pointers stay good because they point at string literals.
INSTANTIATE_TEST_SUITE_P(Table, Commands, ::testing::ValuesIn(kCommands));

// Builds a sample payload from each row and looks it up again. This catches a row hidden behind
// another that matches the same bytes, which the hand-written table above would miss if nobody had
// added a frame for it.
TEST(CommandTable, EveryRowIsReachedByAFrameOfItsOwn) {
    // The row must be taken by reference: the test below compares addresses, and a copy would have
    // an address of its own.
    for (const CommandRow &row : commandRows()) {
        const auto payload = samplePayload(row);
        // Comparing pointers demands this very row, not merely one with the same name. If two rows
        // accept the payload, the one not found fails here and its name is printed.
        EXPECT_EQ(findCommand(payload), &row) << row.name;
    }
}

// A name is what the decoded text shows of a row, so two rows sharing one could not be told apart
// by a reader.
TEST(CommandTable, NamesAreUniqueAndNotEmpty) {
    // Holds strings rather than pointers, so two equal names stored at different addresses still
    // count as duplicates.
    std::set<std::string> names;
    for (const CommandRow &row : commandRows()) {
        // Compares the characters; a plain inequality would compare two pointers and pass for an
        // empty name.
        EXPECT_STRNE(row.name, "");
        // The second part of what insert returns is false when the name was already in the set.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    }
}

// The limit is put on the result of messageOf, not on the payload alone. The Title Attributes
// frame in the table above, from 81 to FF, uses exactly 16 bytes, so a longer row would break the
// bound.
TEST(CommandTable, EveryFrameFitsSixteenBytes) {
    for (const CommandRow &row : commandRows())
        EXPECT_LE(messageOf(1, samplePayload(row)).size(), 16u) << row.name;
}

// Near misses must not be taken for the command they resemble, nor be dropped without a word.
TEST(CommandTable, AFrameOfNoRowDecodesToAFallback) {
    Decoder decoder;
    // In order: an unused command byte, a power value that is neither 02 nor 03, a zoom position
    // with two nibbles instead of four, one whose first data byte is 10 and so no single nibble, a
    // short unknown body, and a frame with nothing between address and FF.
    for (const char *text : {"81 01 04 7E 01 02 FF", "81 01 04 00 05 FF", "81 01 04 47 01 02 FF",
                             "81 01 04 47 10 00 00 00 FF", "81 42 FF", "81 FF"}) {
        const Decoded d = decodeText(decoder, Direction::ToCamera, text);
        EXPECT_FALSE(d.known) << text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. What follows the prefix is left open.
        EXPECT_EQ(d.text.rfind("unknown command", 0), 0u) << d.text;
    }
}

// Tests the two ratio helpers directly, at values the command table above doesn't use.
TEST(CommandTable, ZoomRatiosFollowTheOpticalTable) {
    std::string text;
    appendZoomRatio(text, 0x3086);
    EXPECT_EQ(text,
              " (about \xC3\x97"
              "6.0)");
    // The helpers add to the string they are given, so it has to be emptied between calls or the
    // old ratio would stay in front.
    text.clear();
    // Past 0x4000, which the command table shows as ×20.0, no ratio is given and the text says
    // digital zoom instead.
    appendZoomRatio(text, 0x5000);
    EXPECT_EQ(text, " (digital zoom)");
    text.clear();
    // The digital scale is a separate one: 0xB5 gives about 3.5 here, while 0xEB gives 12 in the
    // command table.
    appendDigitalZoomRatio(text, 0xB5);
    EXPECT_EQ(text,
              " (about \xC3\x97"
              "3.5)");
}

}  // namespace
}  // namespace visca::test
