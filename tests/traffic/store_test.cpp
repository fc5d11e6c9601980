/*
 * Checks that traffic::Store gives back what was appended, also across chunk borders and after a
 * clear, and that traffic::RowText tells the same meaning from a stored row as the decoder gave at
 * publish time. Rows normally keep no text: it is made again from their bytes, and a row holds a
 * text of its own where the bytes cannot give it. Further tests cover the key that packs
 * direction, kind and camera, the memory a row may take, and rows for notices and noise.
 */
#include <gtest/gtest.h>

#include "tests/traffic/traffic_records.h"
#include "traffic/row_text.h"
#include "traffic/shown_rows.h"

using namespace traffic_test;

namespace {

TEST(TrafficStore, ReadsBackEveryRecordAsAppended) {
    traffic::Store store;
    const auto messages = sampleSession();
    const auto published = publish(store, messages);
    // The loop below reads rows by index, so a wrong count has to stop the test here.
    ASSERT_EQ(store.size(), messages.size());
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        const traffic::Row row = store.row(i);
        EXPECT_EQ(row.timeUs, messages[i].timeUs);
        EXPECT_EQ(row.direction, messages[i].direction);
        EXPECT_EQ(row.link, messages[i].link);
        EXPECT_EQ(row.kind, published[i].kind);
        EXPECT_EQ(row.camera, published[i].camera);
        EXPECT_EQ(std::vector<std::uint8_t>(row.bytes.begin(), row.bytes.end()), messages[i].bytes);
        bytes += messages[i].bytes.size();
    }
    // The count covers the bytes of the messages alone, not what the store spends on its rows.
    EXPECT_EQ(store.byteCount(), bytes);
}

TEST(TrafficStore, KindsAndCamerasOfTheSampleAreThoseTheDecoderSaw) {
    traffic::Store store;
    const auto published = publish(store, sampleSession());
    using K = feed::Kind;
    // Written out by hand, because the test before compares the store with what publish reported
    // and would not notice a kind that is wrong in both.
    const K kinds[] = {K::Command, K::Acknowledge, K::Completion, K::Inquiry,
                       K::Answer,  K::Inquiry,     K::Answer,     K::Command,
                       K::Error,   K::AddressSet,  K::AddressSet, K::Answer,
                       K::Inquiry, K::Error,       K::Other,      K::Command};
    // Zero stands for no camera: the two address set messages and the garbage.
    const int cameras[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 1, 1, 1, 0, 1};
    for (std::size_t i = 0; i < published.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.row(i).kind, kinds[i]);
        EXPECT_EQ(store.row(i).camera, cameras[i]);
    }
}

TEST(TrafficStore, RowsAcrossChunkBordersKeepTheirBytes) {
    traffic::Store store;
    std::vector<Message> messages;
    // Ten rows more than a chunk holds bring a second chunk into use. Messages of three and six
    // bytes take turns, so the place of a row's bytes cannot be worked out from one fixed length.
    for (std::size_t i = 0; i < traffic::Store::kChunkRows + 10; ++i) {
        // Replies carry the socket in the low bits of their second byte: row 4 has 4 % 3 = 1 and
        // so 0x41. In the sent rows the changing byte stays at or below 0x3F and cannot be taken
        // for the closing 0xFF.
        const auto socket = static_cast<std::uint8_t>(i % 3);
        if (i % 2 == 0)
            messages.push_back({kReceived,
                                {0x90, static_cast<std::uint8_t>(0x40 | socket), 0xFF},
                                static_cast<std::int64_t>(i)});
        else
            messages.push_back({kSent,
                                {0x81, 0x01, 0x04, 0x07, static_cast<std::uint8_t>(i & 0x3F), 0xFF},
                                static_cast<std::int64_t>(i)});
    }
    publish(store, messages);
    // First row, last row of the first chunk, first row of the second and last row of all.
    for (std::size_t i : {std::size_t{0}, traffic::Store::kChunkRows - 1,
                          traffic::Store::kChunkRows, traffic::Store::kChunkRows + 9}) {
        SCOPED_TRACE(i);
        const traffic::Row row = store.row(i);
        EXPECT_EQ(std::vector<std::uint8_t>(row.bytes.begin(), row.bytes.end()), messages[i].bytes);
        EXPECT_EQ(row.timeUs, static_cast<std::int64_t>(i));
        // Odd rows are sent commands, which have no socket and read back as 0.
        EXPECT_EQ(row.socket, i % 2 == 0 ? static_cast<int>(i % 3) : 0);
    }
}

TEST(TrafficStore, ClearForgetsEveryRow) {
    traffic::Store store;
    publish(store, sampleSession());
    store.clear();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.byteCount(), 0u);
    publish(store, {{kSent, {0x81, 0x01, 0x04, 0x07, 0x03, 0xFF}, 5}});
    // Numbering starts again at 0 after a clear, so the new row is not found behind the old ones.
    EXPECT_EQ(store.row(0).timeUs, 5);
}

TEST(TrafficRowText, MeaningDecodedAgainIsWhatTheDecoderSaidAtPublishTime) {
    traffic::Store store;
    const auto published = publish(store, sampleSession());
    // RowText is handed one row at a time. What an answer means depends on its inquiry, so the
    // store has to keep that link with the row.
    traffic::RowText text;
    for (std::size_t i = 0; i < published.size(); ++i) {
        SCOPED_TRACE(published[i].decoded);
        EXPECT_EQ(text.meaning(store.row(i)), published[i].decoded);
    }
    // Read backwards too: no row depends on the one read before it.
    for (std::size_t i = published.size(); i-- > 0;)
        EXPECT_EQ(text.meaning(store.row(i)), published[i].decoded);
}

TEST(TrafficRowText, AnswersNameTheirInquiry) {
    traffic::Store store;
    publish(store, sampleSession());
    traffic::RowText text;
    EXPECT_EQ(text.meaning(store.row(4)), "Power: on");
    EXPECT_NE(text.meaning(store.row(6)).find("Zoom position"), std::string::npos);
    // Row 13 is an error reply, and its text names the inquiry sent in row 12.
    EXPECT_NE(text.meaning(store.row(13)).find("to Power inquiry"), std::string::npos);
}

TEST(TrafficRowText, TooLongMessageReadsBackWithItsLength) {
    traffic::Store store;
    // Sixteen bytes, the part that was kept of a message of 40.
    std::vector<std::uint8_t> start = {0x90, 0x50, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0xFF};
    visca::Decoder decoder;
    visca::Decoded d;
    decoder.decode(1, kReceived, visca::Message{start, true, 40}, d);
    feed::Record r;
    r.direction = kReceived;
    r.camera = 1;
    // No length is set in the record. The flag and the decoded text are what tell the store that
    // more bytes crossed the line than are given here.
    r.overlong = true;
    r.bytes = start;
    r.decoded = d.text;
    store.append(r);
    traffic::RowText text;
    // The length is that of the whole message, not the sixteen bytes stored.
    EXPECT_EQ(store.row(0).length, 40u);
    EXPECT_EQ(text.meaning(store.row(0)), d.text);
}

TEST(TrafficRowText, TextTheBytesDoNotGiveAgainIsKept) {
    traffic::Store store;
    const std::uint8_t start[] = {0x81, 0x01, 0x04};
    feed::Record r;
    r.camera = 1;
    r.kind = feed::Kind::Other;
    r.bytes = start;
    // Three bytes cannot tell that six were meant, so this text has to be stored with the row.
    r.decoded = "cut short: 3 of 6 bytes written: 81 01 04";
    store.append(r);
    // Garbage with an ordinary decoded text, as the counterpart: decoding its bytes again gives
    // the same words.
    publish(store, {{kReceived, {0x12, 0x34, 0xFF}, 7}});
    traffic::RowText text;
    EXPECT_EQ(text.meaning(store.row(0)), "cut short: 3 of 6 bytes written: 81 01 04");
    EXPECT_NE(store.row(0).text, nullptr);
    EXPECT_EQ(store.row(1).text, nullptr) << "what the bytes say again is not kept";
}

TEST(TrafficRowText, HexCameraAndDirection) {
    traffic::Store store;
    publish(store, sampleSession());
    traffic::RowText text;
    std::string out;
    text.appendHex(out, store.row(0));
    EXPECT_EQ(out, "81 01 04 07 02 FF");
    out.clear();
    text.appendCamera(out, store.row(5));
    text.appendCamera(out, store.row(9));
    // Both cameras went into one string, since the append methods add to what is there: "2" for
    // row 5 and "-" for row 9, which has no camera.
    EXPECT_EQ(out, "2-");
    EXPECT_STREQ(traffic::directionName(store.row(0).direction), "sent");
    EXPECT_STREQ(traffic::directionName(store.row(1).direction), "received");
}

TEST(TrafficMemory, ThreeByteRepliesStayWithinTwiceTheirBytesAndSixteenPerRow) {
    traffic::Store store;
    const std::uint8_t ack[] = {0x90, 0x41, 0xFF};
    feed::Record r;
    r.direction = kReceived;
    r.kind = feed::Kind::Acknowledge;
    r.camera = 1;
    r.bytes = ack;
    // Four full chunks, so that the fixed cost of a chunk is spread over rows that are really
    // used.
    const std::size_t rows = 4 * traffic::Store::kChunkRows;
    for (std::size_t i = 0; i < rows; ++i) {
        r.timeUs = static_cast<std::int64_t>(i);
        store.append(r);
    }
    // With three bytes a row the limit is 2 * (3 + 16) = 38 bytes for each row.
    EXPECT_LE(store.memoryUsed(), 2 * (store.byteCount() + 16 * rows));
}

}  // namespace

// Every kind (the links' notices beside the messages) and every camera of a chain go into the
// key and come out of it unchanged, and filters by kind and camera tell them apart.
TEST(TrafficStore, EveryKindAndCameraSurvivesTheKey) {
    // Kinds run up to kKindCount and cameras from 0, meaning none, to 7, in both directions, so
    // that fields overlapping within the one-byte key would show.
    for (int kind = 0; kind < feed::kKindCount; ++kind)
        for (int camera = 0; camera <= 7; ++camera)
            for (auto direction : {visca::Direction::ToCamera, visca::Direction::FromCamera}) {
                const std::uint8_t key =
                    traffic::makeKey(direction, static_cast<feed::Kind>(kind), camera);
                EXPECT_EQ(traffic::keyKind(key), kind);
                EXPECT_EQ(traffic::keyCamera(key), camera);
                // Bit 0 of the key is the direction, 1 for a message from the camera.
                EXPECT_EQ(key & 1, direction == visca::Direction::FromCamera ? 1 : 0);
                // Fields left alone keep their defaults, which let both directions through.
                traffic::Filter only;
                only.kinds = static_cast<std::uint16_t>(1u << kind);
                only.cameras = static_cast<std::uint16_t>(1u << camera);
                EXPECT_TRUE(only.passes(key));
                // The mask is turned round and cut to 16 bits: for kind 2 it is 0xFFFB, all bits
                // but the row's own.
                only.kinds = static_cast<std::uint16_t>(~(1u << kind));
                EXPECT_FALSE(only.passes(key));
            }
}

TEST(TrafficStore, ANoticeKeepsItsTextAndLinkWithoutBytes) {
    traffic::Store store;
    // An ordinary message goes first, so that the notice without bytes follows a row that has some
    // and must not pick them up.
    publish(store, {{kSent, {0x81, 0x09, 0x04, 0x47, 0xFF}, 5}});
    feed::Record notice;
    notice.timeUs = 6;
    notice.direction = visca::Direction::FromCamera;
    // 257 does not fit in one byte; cut to eight bits it would read back as 1.
    notice.link = 257;
    notice.kind = feed::Kind::Notice;
    const std::string text = "udp:127.0.0.1:52381: reply with repeated sequence number 4: dropped";
    notice.decoded = text;
    store.append(notice);
    ASSERT_EQ(store.size(), 2u);
    const traffic::Row row = store.row(1);
    EXPECT_EQ(row.kind, feed::Kind::Notice);
    EXPECT_EQ(row.link, 257);
    EXPECT_TRUE(row.bytes.empty());
    // There are no bytes to decode, so the text has to be stored with the row.
    ASSERT_NE(row.text, nullptr);
    EXPECT_EQ(*row.text, text);
    EXPECT_STREQ(feed::kindName(row.kind), "notice");
    traffic::RowText rowText;
    EXPECT_EQ(rowText.meaning(row), text);
    EXPECT_EQ(store.row(0).kind, feed::Kind::Inquiry);
}

// Noise rows keep their bytes and no text: the count their meaning tells is the bytes'.
TEST(TrafficStore, ANoiseRowKeepsItsBytesAndTellsTheirCount) {
    traffic::Store store;
    feed::Record noise;
    noise.timeUs = 7;
    noise.direction = visca::Direction::FromCamera;
    noise.link = 2;
    noise.kind = feed::Kind::Noise;
    const std::vector<std::uint8_t> bytes = {0x83, 0x99, 0x50};
    noise.bytes = bytes;
    std::string text;
    // The feed's own function writes the text from the count, and the meaning read back below must
    // come out the same.
    feed::appendNoiseText(text, bytes.size());
    noise.decoded = text;
    store.append(noise);
    const traffic::Row row = store.row(0);
    EXPECT_EQ(row.kind, feed::Kind::Noise);
    EXPECT_EQ(row.link, 2);
    // Three bytes are enough to tell the count again, so the store keeps no text for them.
    EXPECT_EQ(row.text, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(row.bytes.begin(), row.bytes.end()), bytes);
    traffic::RowText rowText;
    EXPECT_EQ(rowText.meaning(row), "noise: 3 bytes thrown away");
    std::string hex;
    rowText.appendHex(hex, row);
    EXPECT_EQ(hex, "83 99 50");
    EXPECT_STREQ(feed::kindName(row.kind), "noise");
}
