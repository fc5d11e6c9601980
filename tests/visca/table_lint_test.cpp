// Holds the VISCA tables against the program: every frame a panel sends when a control of
// a registered panel is committed decodes to a named command or inquiry, every inquiry
// button's frame as its tool tip gives it decodes to a named inquiry, and every reply the
// simulator gives decodes to a named reply.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "panels/panel_rows.h"
#include "resources/inquiry_panel.h"
#include "resources/panels.h"
#include "resources/raw_panel.h"
#include "sim/engine/chain.h"
#include "tests/panels/panel_registry.h"
#include "tests/support/app_fixture.h"
#include "tests/visca/visca_test_util.h"
#include "visca/framer.h"
#include "visca/header.h"
#include "visca/inquiries.h"
#include "visca/text.h"

namespace visca::test {
namespace {

using support::PanelUnderTest;

constexpr int kCamera = 1;  // the fixture's device address

struct Sent {
    std::string bytes;
    Decoded decoded;
};

class PanelFramesDecode : public support::AppFixture,
                          public ::testing::WithParamInterface<PanelUnderTest> {
protected:
    // Commits `control` and decodes what goes on the line: at least `atLeast` messages,
    // then whatever follows until the line is quiet.
    std::vector<Sent> commitAndDecode(int handle, int control, std::size_t atLeast) {
        std::vector<Sent> out;
        commit(handle, control);
        const auto take = [&](const support::Bytes &bytes) {
            framer_.feed(bytes, [&](const Message &m) {
                Sent sent;
                appendBytes(sent.bytes, m.bytes);
                decoder_.decode(0, Direction::ToCamera, m, sent.decoded);
                out.push_back(std::move(sent));
            });
        };
        for (int i = 0; i < 10000 && out.size() < atLeast; ++i) {
            const support::Bytes byte = pty().read(1, 5000);
            if (byte.empty()) break;
            take(byte);
        }
        take(sentQuiet(30));
        return out;
    }

    Framer framer_;
    Decoder decoder_;
};

bool named(const Decoded &d) {
    return d.known && (d.command != nullptr || d.inquiry != nullptr);
}

bool hasRowOrOwnFrame(const PanelUnderTest &p, int control) {
    if (panels::findRow(p.rows, control) != nullptr) return true;
    for (const panels::OwnFrame &o : p.ownFrames)
        if (o.control == control) return true;
    return false;
}

TEST_P(PanelFramesDecode, EveryCommittedControlSendsNamedFrames) {
    const PanelUnderTest &p = GetParam();
    const int handle = panel(p.desc->resourceId);
    ASSERT_GT(handle, 0);
    connect();
    for (const platform::ControlDesc &c : p.desc->controls) {
        if (!support::sends(p, c) || (p.desc == &resources::kRawPanel && c.id == RAW_SEND))
            continue;
        const bool mustSend = hasRowOrOwnFrame(p, c.id);
        const std::vector<Sent> sent = commitAndDecode(handle, c.id, mustSend ? 1 : 0);
        if (mustSend) {
            EXPECT_FALSE(sent.empty()) << c.name << " sent nothing";
        }
        for (const Sent &s : sent)
            EXPECT_TRUE(named(s.decoded)) << c.name << ": " << s.bytes << " -> " << s.decoded.text;
    }
}

// Every row of a panel table names the row of the VISCA tables its bytes come from, and
// the frame it sends decodes back to that very row: the fields the panel lays out are the
// ones the table reads.
TEST_P(PanelFramesDecode, EveryRowSendsTheTableRowItNames) {
    const PanelUnderTest &p = GetParam();
    const int handle = panel(p.desc->resourceId);
    ASSERT_GT(handle, 0);
    connect();
    for (const panels::Row &row : p.rows) {
        EXPECT_TRUE(row.command != nullptr || row.inquiry != nullptr)
            << "row of control " << row.control << " names no row of the tables";
        const std::vector<Sent> sent = commitAndDecode(handle, row.control, 1);
        ASSERT_FALSE(sent.empty()) << "row of control " << row.control << " sent nothing";
        const Decoded &d = sent.front().decoded;
        EXPECT_EQ(d.command, row.command)
            << "control " << row.control << ": " << sent.front().bytes << " -> " << d.text;
        EXPECT_EQ(d.inquiry, row.inquiry)
            << "control " << row.control << ": " << sent.front().bytes << " -> " << d.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Registry, PanelFramesDecode,
                         ::testing::ValuesIn(support::panelsUnderTest()), support::panelName);

// A byte of a frame in a tool tip: hex digits as they are, a placeholder digit (p, m, V,
// X, ...) as 0: "2A" -> 2A, "1m" -> 10, "0p" -> 00, "VV" -> 00.
std::uint8_t byteOfHint(const std::string &token) {
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    return static_cast<std::uint8_t>(digit(token[0]) << 4 |
                                     digit(token.size() > 1 ? token[1] : '0'));
}

// "Enter sends 8x 09 04 24 mm FF; ..." -> 81 09 04 24 00 FF: the first frame in a tool tip,
// for camera 1, with 0 for a placeholder.
std::vector<std::uint8_t> frameOfHint(const char *hint) {
    std::istringstream in(hint);
    std::string token;
    std::vector<std::uint8_t> out;
    while (in >> token) {
        token.erase(0, token.find_first_not_of("("));
        if (token == "8x")
            out.push_back(commandHeader(kCamera));
        else if (out.empty())
            continue;
        else
            out.push_back(byteOfHint(token));
        if (out.back() == kTerminator) break;
    }
    return out;
}

// Where a tool tip shows the frame a control with a row sends, it is the frame of that
// row's command: a hint cannot name a code the table does not send.
TEST(ToolTips, EveryFrameAToolTipShowsIsTheCommandItsRowSends) {
    int shown = 0;
    for (const PanelUnderTest &p : support::panelsUnderTest()) {
        for (const platform::ControlDesc &c : p.desc->controls) {
            const panels::Row *row = panels::findRow(p.rows, c.id);
            if (row == nullptr || c.hint == nullptr ||
                std::string(c.hint).find("8x ") == std::string::npos)
                continue;
            ++shown;
            Decoder decoder;
            Decoded d;
            decoder.decode(0, Direction::ToCamera, frameOfHint(c.hint), d);
            EXPECT_EQ(d.command, row->command)
                << p.desc->name << "." << c.name << ": " << c.hint << " -> " << d.text;
            EXPECT_EQ(d.inquiry, row->inquiry)
                << p.desc->name << "." << c.name << ": " << c.hint << " -> " << d.text;
        }
    }
    EXPECT_GT(shown, 0);
}

TEST(InquiryButtons, EveryButtonsFrameDecodesToANamedInquiry) {
    int buttons = 0;
    for (const platform::ControlDesc &c : resources::kInquiryPanel.controls) {
        if (c.callback != GetInquiry) continue;
        ++buttons;
        ASSERT_NE(c.hint, nullptr) << c.name;
        const auto frame = frameOfHint(c.hint);
        Decoder decoder;
        Decoded d;
        decoder.decode(0, Direction::ToCamera, frame, d);
        EXPECT_NE(d.inquiry, nullptr) << c.name << ": " << c.hint << " -> " << d.text;
        EXPECT_TRUE(d.known) << c.name;
    }
    EXPECT_GT(buttons, 0);
}

// The tool tip of every inquiry button shows the frame of the inquiry its row asks.
TEST(InquiryButtons, EveryButtonsHintShowsTheInquiryItsRowAsks) {
    for (const platform::ControlDesc &c : resources::kInquiryPanel.controls) {
        if (c.callback != GetInquiry) continue;
        const panels::Row *row = panels::findRow(panels::inquiryRows(), c.id);
        ASSERT_NE(row, nullptr) << c.name << " has no row";
        ASSERT_NE(row->inquiry, nullptr) << c.name << "'s row names no inquiry";
        ASSERT_NE(c.hint, nullptr) << c.name;
        Decoder decoder;
        Decoded d;
        decoder.decode(0, Direction::ToCamera, frameOfHint(c.hint), d);
        EXPECT_EQ(d.inquiry, row->inquiry) << c.name << ": " << c.hint << " -> " << d.text;
    }
}

// Runs messages through a simulated chain and decodes both ways.
class SimulatedExchange {
public:
    // Sends `message` and returns the decoded replies it brings within a second.
    std::vector<Decoded> exchange(const std::vector<std::uint8_t> &message) {
        decoder_.decode(0, Direction::ToCamera, message, scratch_);
        chain_.receive(message, nowMs_);
        nowMs_ += 1000;
        std::vector<Decoded> replies;
        for (const sim::Emission &e : chain_.poll(nowMs_)) {
            framer_.feed(e.bytes, [&](const Message &m) {
                replies.emplace_back();
                decoder_.decode(0, Direction::FromCamera, m, replies.back());
            });
        }
        return replies;
    }

private:
    sim::Chain chain_{sim::ChainConfig{}};
    Decoder decoder_;
    Decoded scratch_;
    Framer framer_;
    sim::TimeMs nowMs_ = 0;
};

void expectNamedReplies(const std::vector<Decoded> &replies, const std::string &what) {
    EXPECT_FALSE(replies.empty()) << what;
    for (const Decoded &d : replies) {
        EXPECT_TRUE(d.known) << what << " -> " << d.text;
        EXPECT_NE(d.reply, ReplyKind::Unknown) << what << " -> " << d.text;
    }
}

TEST(SimulatorReplies, EveryInquiryGetsANamedAnswer) {
    SimulatedExchange sim;
    for (const InquiryRow &row : inquiryRows()) {
        std::vector<std::uint8_t> payload(row.code.begin(), row.code.end());
        payload.insert(payload.end(), row.params, 0x00);
        const auto replies = sim.exchange(messageOf(kCamera, payload));
        expectNamedReplies(replies, row.shortName);
        ASSERT_EQ(replies.size(), 1u) << row.shortName;
        EXPECT_EQ(replies[0].inquiry, &row) << row.shortName;
        EXPECT_EQ(replies[0].reply, ReplyKind::Answer) << row.shortName;
    }
}

TEST(SimulatorReplies, EveryCommandGetsNamedReplies) {
    SimulatedExchange sim;
    for (const CommandRow &row : commandRows())
        expectNamedReplies(sim.exchange(messageOf(kCamera, samplePayload(row))), row.name);
}

TEST(SimulatorReplies, RefusalsAreNamedErrors) {
    SimulatedExchange sim;
    for (const char *text : {
             "81 01 04 24 01 02 03 04 05 06 07 08 09 0A 0B 0C FF",  // too long
             "81 01 0F 01 FF",                                      // unknown category
             "81 22 FF",                                            // cancel of a free socket
             "81 01 04 00 03 FF", "81 01 04 07 02 FF",              // standby, then a command
         }) {
        expectNamedReplies(sim.exchange(bytesOf(text)), text);
    }
}

}  // namespace
}  // namespace visca::test
