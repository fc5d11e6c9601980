// The raw command panel: typed frames read off the pseudo-terminal, and the infrared
// reception switch.
#include <cstdio>
#include <string>

#include <QStatusBar>

#include "app/quelvane.h"
#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "protocol/command_frame.h"
#include "protocol/pure/hex_text.h"
#include "protocol/pure/raw_command.h"
#include "resources/raw_panel.h"
#include "tests/support/app_fixture.h"

namespace {

using support::Bytes;
using support::hex;

// Builds the log text expected for a frame: the title, then two hex digits and two blanks for each
// byte, the last one included, then a line end. The bytes 81 FF give "81  FF  " after "Send : ".
std::string trace(const Bytes &frame) {
    std::string out = std::string(kSetCommandTitle) + "Send : ";
    char buf[8];
    for (uint8_t b : frame) {
        std::snprintf(buf, sizeof buf, "%02X  ", b);
        out += buf;
    }
    return out + "\n";
}

// A count of zero or less gives an empty string.
std::string repeated(const char *pair, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += pair;
    return out;
}

// In each case one of `sent` and `reason` is empty; the test takes an empty `sent` to mean that
// the text must be refused.
struct RawCase {
    const char *name;
    std::string text;
    const char *sent;    // empty: nothing sent and nothing logged
    const char *reason;  // shown in the status bar when nothing is sent
};

// The 47 are 3 for "81 ", 14 times 3 for the middle and 2 for FF, making 16 bytes. It has to stand
// above kRawCases, which copies it while the file's objects are initialised in order.
const std::string kSixteenBytesWithBlanks = "81 " + repeated("0A ", 14) + "FF";  // 47 characters

// clang-format off
const RawCase kRawCases[] = {
    {"ZoomTele",              "8101040702FF",                   "81 01 04 07 02 FF", ""},
    {"LowerCaseEnd",          "8101040702ff",                   "81 01 04 07 02 FF", ""},
    {"MixedCaseDigits",       "8101040aB2ff",                   "81 01 04 0A B2 FF", ""},
    {"TwoBytes",              "81ff",                           "81 FF", ""},
    {"SixteenBytes",          "81" + repeated("0A", 14) + "FF", "81 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A FF", ""},
    {"NonHexReadAsZero",      "81G10402FF",                     "81 01 04 02 FF", ""},
    {"BlanksBetweenPairs",    "81 01 04 07 02 FF",              "81 01 04 07 02 FF", ""},
    {"TabsBetweenPairs",      "81\t01\t04\t07\t02\tFF",         "81 01 04 07 02 FF", ""},
    {"SeveralBlanks",         "81  0104 \t07 02FF",             "81 01 04 07 02 FF", ""},
    {"BlanksAroundTheFrame",  " 81 01 FF ",                     "81 01 FF", ""},
    {"SixteenBytesBlanks",    kSixteenBytesWithBlanks,          "81 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A 0A FF", ""},
    {"BlankSplitsAByte",      "8 101040702FF",                  "",
     "Frame not sent: the blank at character 2 splits a byte; blanks go between pairs of digits"},
    {"BlankSplitsALaterByte", "81 0 1FF",                       "",
     "Frame not sent: the blank at character 5 splits a byte; blanks go between pairs of digits"},
    {"OnlyLastLetterLower",   "8101040702Ff",                   "",
     "Frame not sent: it ends in \"Ff\"; a frame ends in FF or ff"},
    {"OnlyFirstLetterLower",  "81 01 04 07 02 fF",              "",
     "Frame not sent: it ends in \"fF\"; a frame ends in FF or ff"},
    {"OddLength",             "8101040702F",                    "",
     "Frame not sent: an odd number of characters (11, blanks not counted); every byte takes two"},
    {"OddLengthWithBlanks",   "81 01 04 07 02 F",               "",
     "Frame not sent: an odd number of characters (11, blanks not counted); every byte takes two"},
    {"FirstNotEight",         "9101040702FF",                   "",
     "Frame not sent: it starts with \"9\"; a frame starts with 8 (8x, x = camera address)"},
    {"NotEndingInFF",         "81 01 04 07 02 FE",              "",
     "Frame not sent: it ends in \"FE\"; a frame ends in FF or ff"},
    {"SeventeenBytes",        "81 " + repeated("00 ", 15) + "FF", "",
     "Frame not sent: 17 bytes; a frame holds at most 16"},
    {"Empty",                 "",                               "",
     "Frame not sent: no text; type a frame such as 81 01 04 07 02 FF"},
    {"OnlyBlanks",            "  \t ",                          "",
     "Frame not sent: no text; type a frame such as 81 01 04 07 02 FF"},
};
// clang-format on

void PrintTo(const RawCase &c, std::ostream *os) {
    *os << '"' << c.text << '"';
}

// The passing message of the main window's status bar, found as a screen reader would.
std::string statusMessage() {
    // The bar is looked up by its object name, so renaming "main.status" breaks these tests. The
    // text returned when it is missing is neither empty nor a reason, so a lost bar cannot pass
    // for a cleared message.
    QWidget *window = platform::UiRegistry::instance().panel(mainPanel)->widget;
    auto *bar = window ? window->findChild<QStatusBar *>(QStringLiteral("main.status")) : nullptr;
    return bar ? bar->currentMessage().toStdString() : "(no status bar)";
}

// Serves tests with and without parameters; those written with TEST_F must not call GetParam.
class RawCommand : public support::AppFixture, public ::testing::WithParamInterface<RawCase> {
protected:
    // The base class sets up first, as the panel is looked up through it. A failed ASSERT here
    // keeps the test body from running with a bad handle.
    void SetUp() override {
        AppFixture::SetUp();
        raw = panel(PANEL_RAW);
        ASSERT_GT(raw, 0);
    }
    // The text has to be in the box before the commit, since the button sends what the box holds.
    void send(const std::string &text) {
        SetCtrlVal(raw, RAW_TEXT, text.c_str());
        commit(raw, RAW_SEND);
    }
    int raw = 0;
};

// Clearing the log after connecting leaves just the effect of this one send to compare.
TEST_P(RawCommand, SendsAFrameOrSaysWhyNot) {
    const RawCase &c = GetParam();
    connect();
    clearLog();
    send(c.text);
    Bytes expected = hex(c.sent);
    // A refused text has no bytes to wait for, so the check that the line stays quiet covers it
    // alone.
    if (!expected.empty()) {
        EXPECT_EQ(support::hexOf(sent(expected.size())), c.sent);
    }
    // Catches bytes beyond the expected frame, such as the same frame sent twice.
    EXPECT_EQ(support::hexOf(sentQuiet(60)), "");
    EXPECT_EQ(log(), expected.empty() ? "" : trace(expected));
    // For a frame that is sent the reason is empty, so this also requires the status bar to show
    // nothing.
    EXPECT_EQ(statusMessage(), c.reason);
    EXPECT_TRUE(popups.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, RawCommand, ::testing::ValuesIn(kRawCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Fails if the box cuts the text: 16 bytes take 32 characters without blanks but 47 with them.
TEST_F(RawCommand, TextBoxHoldsASixteenByteFrameWithBlanks) {
    send(kSixteenBytesWithBlanks);
    std::string kept;
    GetCtrlVal(raw, RAW_TEXT, kept);
    EXPECT_EQ(kept, kSixteenBytesWithBlanks);
}

TEST_F(RawCommand, ASentFrameTakesAnEarlierReasonAway) {
    connect();
    send("81 01 04 07 02 F");
    // Makes sure there is a message to take away; without it the last check could pass although
    // nothing was ever shown.
    ASSERT_NE(statusMessage(), "");
    send("81 01 04 07 02 FF");
    EXPECT_EQ(support::hexOf(sent(6)), "81 01 04 07 02 FF");
    EXPECT_EQ(statusMessage(), "");
}

// The port stays closed. This button differs from the guarded controls: it shows no popup, and the
// trace is still written after the error.
TEST_F(RawCommand, ClosedPortLogsTheTransmitErrorThenTheTrace) {
    send("8101040702FF");
    EXPECT_EQ(log(), std::string(kTransmitError) + trace(hex("81 01 04 07 02 FF")));
    EXPECT_TRUE(popups.empty());
}

TEST_F(RawCommand, OtherEventsSendNothing) {
    connect();
    clearLog();
    // The text is a frame that would be sent on a commit, so the silence is due to the event.
    SetCtrlVal(raw, RAW_TEXT, "8101040702FF");
    rightClick(raw, RAW_SEND);
    EXPECT_EQ(support::hexOf(sentQuiet(60)), "");
    EXPECT_EQ(log(), "");
    EXPECT_EQ(statusMessage(), "");
}

// The limit counts both ends: 81, 14 middle bytes and FF make 16 bytes or 32 characters, and one
// more pair is refused. "FF" fails on its first character, "8F" on its end.
TEST(RawCommandText, AcceptsOnlyTheFrameForm) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // clang-format off
    const Case cases[] = {
        {"8101040702FF", true}, {"81ff", true}, {"81" + repeated("00", 14) + "FF", true},
        {"81" + repeated("00", 15) + "FF", false},  // 34 characters
        {"8101040702Ff", false}, {"8101040702fF", false}, {"8101040702F", false},
        {"9101040702FF", false}, {"FF", false}, {"8F", false}, {"", false},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(acceptRawCommand(c.text), c.accepted) << c.text;
}

TEST(RawCommandText, ConvertsPairByPairAndLeavesTheRestFF) {
    uint8_t frame[kRawCommandMaxBytes];
    // The blank is skipped, "#1" becomes 01, and the result counts the bytes of the frame: 81 01
    // FF is 3.
    EXPECT_EQ(rawCommandFrame("81 #1FF", frame), 3);  // a character that is no digit reads as 0
    EXPECT_EQ(support::hexOf({frame, frame + kRawCommandMaxBytes}),
              "81 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
    // A refused text returns 0 and still fills the whole buffer, so the 81 01 of the call before
    // does not remain.
    EXPECT_EQ(rawCommandFrame("9101040702FF", frame), 0);
    EXPECT_EQ(support::hexOf({frame, frame + kRawCommandMaxBytes}),
              "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
}

// An empty refusal means the text can be sent, so blanks around the frame, a tab between pairs and
// a lower-case end must all give one.
TEST(RawCommandText, AFrameHasNoReasonAgainstIt) {
    for (const char *text : {"8101040702FF", "81 01 04 07 02 FF", "81ff", " 81\tFF"})
        EXPECT_EQ(rawCommandRefusal(text), "") << text;
}

// Each character fills one half of the byte, in either case of letter: 'a' and 'F' give 10 * 16 +
// 15, or AF. One that is no hex digit counts as 0 in its own half, so 'G' with '1' gives 01 and
// '7' with 'g' gives 70.
TEST(Combine, TwoCharactersMakeOneByte) {
    struct Case {
        char high, low;
        uint8_t value;
    };
    // clang-format off
    const Case cases[] = {
        {'a', 'F', 0xAF}, {'G', '1', 0x01}, {'0', '0', 0x00}, {'F', 'f', 0xFF},
        {'9', 'A', 0x9A}, {'f', 'a', 0xFA}, {' ', '5', 0x05}, {'7', 'g', 0x70},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(combine(c.high, c.low), c.value) << c.high << c.low;
}

// The address lands in the first byte, so camera 3 gives 83. The byte before FF is 02 for on and
// 03 for off.
struct IrCase {
    const char *name;
    int address;
    int on;
    int control;  // the control that fires the callback
    const char *sent;
};

void PrintTo(const IrCase &c, std::ostream *os) {
    *os << c.name;
}

class Infrared : public support::AppFixture, public ::testing::WithParamInterface<IrCase> {};

TEST_P(Infrared, SendsReceiveOnOrOff) {
    const IrCase &c = GetParam();
    int raw = panel(PANEL_RAW);
    connect();
    // The frame's address comes from the main panel's device control, so it has to be set before
    // the callback runs.
    SetCtrlVal(mainPanel, MAIN_DEVICE, c.address);
    clearLog();
    SetCtrlVal(raw, RAW_IR, c.on);
    // Called directly to choose which control is reported. The state is still read from RAW_IR: in
    // the case fired by RAW_SEND the switch is on and 02 goes out.
    SetIR(raw, c.control, EVENT_COMMIT, nullptr, 0, 0);
    Bytes expected = hex(c.sent);
    EXPECT_EQ(support::hexOf(sent(expected.size())), c.sent);
    EXPECT_EQ(support::hexOf(sentQuiet(60)), "");
    EXPECT_EQ(log(), trace(expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Switch, Infrared, ::testing::Values(
    IrCase{"OnCamera1",             1, 1, RAW_IR,   "81 01 06 08 02 FF"},
    IrCase{"OffCamera3",            3, 0, RAW_IR,   "83 01 06 08 03 FF"},
    IrCase{"OnCamera7",             7, 1, RAW_IR,   "87 01 06 08 02 FF"},
    IrCase{"FiredByAnotherControl", 2, 1, RAW_SEND, "82 01 06 08 02 FF"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Infrared, SwitchOnThePanelSendsOnCommit) {
    int raw = panel(PANEL_RAW);
    connect();
    clearLog();
    // Works the switch on the panel, so this also fails if the control is not bound to its
    // callback. No device is chosen, and camera 1 is expected.
    operate(raw, RAW_IR, 1);
    EXPECT_EQ(support::hexOf(sent(6)), "81 01 06 08 02 FF");
}

TEST_F(Infrared, OtherEventsSendNothing) {
    int raw = panel(PANEL_RAW);
    connect();
    clearLog();
    // Changing the value in code is no commit, so neither this nor the right click may send.
    SetCtrlVal(raw, RAW_IR, 1);
    rightClick(raw, RAW_IR);
    EXPECT_EQ(support::hexOf(sentQuiet(60)), "");
    EXPECT_EQ(log(), "");
}

TEST_F(Infrared, ClosedPortShowsTheErrorAndSendsNothing) {
    int raw = panel(PANEL_RAW);
    operate(raw, RAW_IR, 1);
    // Exactly one popup is expected and no log line, whereas the raw send button on the same panel
    // logs the error and shows none.
    EXPECT_EQ(popups, (std::vector<support::Popup>{{kPortNotConnectTitle, kPortNotConnectText}}));
    EXPECT_EQ(log(), "");
}

}  // namespace
