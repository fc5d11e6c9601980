/*
 * Checks which rows of a store traffic::ShownRows lets through for a filter, and how that list
 * keeps up when the store grows or is cleared. setFilter builds the list from the rows already
 * there, and catchUp brings it into line with the store later. Expected rows are indexes into the
 * sample session.
 */
#include <gtest/gtest.h>

#include "tests/traffic/traffic_records.h"
#include "traffic/shown_rows.h"

using namespace traffic_test;

namespace {

struct FilterCase {
    const char *name;
    traffic::Filter filter;
    std::vector<std::size_t> rows;  // of the sample session
};

// The result is a byte, so this serves kinds numbered 0 to 7; a higher one would give 0.
constexpr std::uint8_t kindBit(feed::Kind k) {
    return static_cast<std::uint8_t>(1u << static_cast<int>(k));
}

// Masks stand in the order cameras, directions, kinds, and a row has to pass all three. Bit 0 of
// the cameras stands for rows without a camera, so "camera 1 and none" takes in rows 9, 10 and 14.
// In the directions 0x01 is sent and 0x02 received.
const FilterCase kFilterCases[] = {
    {"everything", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"camera 2", {1 << 2, 0x03, 0xFF}, {5, 6, 7, 8}},
    {"camera 1 and none", {(1 << 1) | 1, 0x03, 0xFF}, {0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15}},
    {"sent", {0xFFFF, 0x01, 0xFF}, {0, 3, 5, 7, 9, 12, 15}},
    {"received", {0xFFFF, 0x02, 0xFF}, {1, 2, 4, 6, 8, 10, 11, 13, 14}},
    {"errors", {0xFFFF, 0x03, kindBit(feed::Kind::Error)}, {8, 13}},
    {"answers of camera 1", {1 << 1, 0x02, kindBit(feed::Kind::Answer)}, {4, 11}},
    {"inquiries and other",
     {0xFFFF, 0x03,
      static_cast<std::uint8_t>(kindBit(feed::Kind::Inquiry) | kindBit(feed::Kind::Other))},
     {3, 5, 12, 14}},
    {"camera 7", {1 << 7, 0x03, 0xFF}, {}},
    {"no direction", {0xFFFF, 0x00, 0xFF}, {}},
};

TEST(TrafficFilter, ShowsTheRowsOfEachFilterCase) {
    traffic::Store store;
    publish(store, sampleSession());
    for (const FilterCase &c : kFilterCases) {
        SCOPED_TRACE(c.name);
        traffic::ShownRows shown;
        shown.setFilter(store, c.filter);
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < shown.size(); ++i)
            rows.push_back(shown.storeIndex(i));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(TrafficFilter, RowsAppendedLaterJoinAtCatchUp) {
    traffic::Store store;
    auto session = sampleSession();
    std::vector<Message> first(session.begin(), session.begin() + 8);
    std::vector<Message> rest(session.begin() + 8, session.end());
    traffic::ShownRows shown;
    publish(store, first);
    shown.setFilter(store, {1 << 2, 0x03, 0xFF});
    // Rows 5, 6 and 7 are in the store by now; row 8, the last of camera 2, is still to come.
    EXPECT_EQ(shown.size(), 3u);
    // The rest are published by a decoder that saw the first part too.
    traffic::Store whole;
    // A fresh decoder given just the rest would not know the inquiries before it, so the whole
    // session is decoded into a second store and its later rows are copied over.
    publish(whole, session);
    for (std::size_t i = 8; i < session.size(); ++i) {
        feed::Record r;
        const traffic::Row row = whole.row(i);
        r.timeUs = row.timeUs;
        r.direction = row.direction;
        r.kind = row.kind;
        r.camera = row.camera;
        r.bytes = row.bytes;
        store.append(r);
    }
    // Appending to the store leaves the list as it was until catchUp is called.
    EXPECT_EQ(shown.size(), 3u);
    shown.catchUp(store);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.storeIndex(3), 8u);
}

TEST(TrafficFilter, FirstAtOrAfterFindsWhereARowLands) {
    traffic::Store store;
    publish(store, sampleSession());
    traffic::ShownRows shown;
    shown.setFilter(store, {1 << 2, 0x03, 0xFF});  // rows 5..8
    EXPECT_EQ(shown.firstAtOrAfter(0), 0u);
    EXPECT_EQ(shown.firstAtOrAfter(6), 1u);
    // No shown row lies at or after 9, so the answer is 4, the size of the list and one past its
    // last position.
    EXPECT_EQ(shown.firstAtOrAfter(9), 4u);
    shown.setFilter(store, {});
    EXPECT_EQ(shown.firstAtOrAfter(9), 9u);
}

TEST(TrafficFilter, StoreClearedUnderTheFilterStartsAfresh) {
    traffic::Store store;
    publish(store, sampleSession());
    traffic::ShownRows shown;
    shown.setFilter(store, {1 << 2, 0x03, 0xFF});
    store.clear();
    // The store is now shorter than what the list has already seen, and catchUp must drop the old
    // rows instead of waiting for new ones.
    shown.catchUp(store);
    EXPECT_EQ(shown.size(), 0u);
}

}  // namespace
