// What was asked and not yet answered: first in, first out, per link and camera, bounded.
#include <gtest/gtest.h>

#include "visca/inquiries.h"
#include "visca/pending.h"

namespace visca {
namespace {

// Checks the queue of inquiries that await an answer, using two rows of the real table as entries
// and comparing them by address. Each pair of link and camera has a queue of its own: asked adds
// at the back, answered removes from the front, and nullptr means that nothing was waiting.
const InquiryRow *power() {
    return findInquiryByName("power");
}
const InquiryRow *zoom() {
    return findInquiryByName("zoom-position");
}

TEST(PendingInquiries, AnswersComeInTheOrderAsked) {
    PendingInquiries pending;
    pending.asked(0, 1, power());
    pending.asked(0, 1, zoom());
    EXPECT_EQ(pending.waiting(0, 1), 2u);
    // oldest only looks; the entry is still there for answered on the next line.
    EXPECT_EQ(pending.oldest(0, 1), power());
    EXPECT_EQ(pending.answered(0, 1), power());
    EXPECT_EQ(pending.answered(0, 1), zoom());
    EXPECT_EQ(pending.answered(0, 1), nullptr);
}

TEST(PendingInquiries, CamerasAndLinksKeepTheirOwnLists) {
    PendingInquiries pending;
    pending.asked(0, 1, power());
    pending.asked(0, 2, zoom());
    pending.asked(5, 1, zoom());
    EXPECT_EQ(pending.answered(0, 2), zoom());
    EXPECT_EQ(pending.answered(5, 1), zoom());
    EXPECT_EQ(pending.answered(0, 1), power());
    EXPECT_EQ(pending.answered(7, 1), nullptr);
}

TEST(PendingInquiries, AStormOfUnansweredInquiriesKeepsOnlyTheNewest) {
    PendingInquiries pending;
    // Even turns ask power and odd ones zoom, so the row at the front shows where the kept part
    // begins.
    for (int i = 0; i < 1000; ++i)
        pending.asked(0, 3, i % 2 == 0 ? power() : zoom());
    EXPECT_EQ(pending.waiting(0, 3), PendingInquiries::kPerCamera);
    EXPECT_EQ(pending.forgotten(), 1000 - PendingInquiries::kPerCamera);
    EXPECT_EQ(pending.answered(0, 3), power());  // 992 was the first kept
}

TEST(PendingInquiries, ClearingForgetsWhatWasAsked) {
    PendingInquiries pending;
    pending.asked(0, 1, power());
    pending.asked(0, 2, power());
    pending.asked(1, 1, power());
    pending.clearCamera(0, 1);
    EXPECT_EQ(pending.waiting(0, 1), 0u);
    EXPECT_EQ(pending.waiting(0, 2), 1u);
    pending.clearLink(0);
    EXPECT_EQ(pending.waiting(0, 2), 0u);
    // Clearing link 0 removes its entry altogether, so just link 1 is counted.
    EXPECT_EQ(pending.links(), 1u);
    pending.clear();
    EXPECT_EQ(pending.links(), 0u);
}

TEST(PendingInquiries, AddressesOutsideAHeaderNibbleAreIgnored) {
    PendingInquiries pending;
    // A nibble holds 0 to 15; 16 and -1 are the nearest values outside, and neither may open a
    // link entry.
    pending.asked(0, 16, power());
    pending.asked(0, -1, power());
    EXPECT_EQ(pending.links(), 0u);
    EXPECT_EQ(pending.answered(0, 16), nullptr);
}

}  // namespace
}  // namespace visca
