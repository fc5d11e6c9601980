// Asking a camera its inquiries one at a time, each waiting for its answer or its time-out,
// and what each one came to: the raw answer and its meaning, the error named, or nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "station/line_session.h"
#include "visca/inquiries.h"

namespace station {

struct InquiryResult {
    const visca::InquiryRow *row = nullptr;
    Outcome outcome = Outcome::Waiting;  // Answered, Failed, NoReply, Stopped or LineError
    std::vector<std::uint8_t> frame;     // what was asked: 8x .. FF
    std::vector<std::uint8_t> reply;     // the whole answer y0 50 .. FF, or the error reply
    std::vector<std::uint8_t> answer;    // the answer's bytes after y0 50
    std::string meaning;                 // "on", "0x2A5C (about ×4.3)"; the error's name
};

// The inquiry frame of `row` to `camera`: 8x, the code, index bytes of 0, FF.
std::vector<std::uint8_t> inquiryFrame(const visca::InquiryRow &row, int camera);

// Every inquiry of the vocabulary, in table order.
std::vector<const visca::InquiryRow *> allInquiries();

// Asks one inquiry and waits for its end.
InquiryResult askInquiry(LineSession &line, int camera, const visca::InquiryRow &row,
                         int timeoutMs);

// Asks each row in turn; `done` hears of each result as it comes. Stops early only when
// the line is stopped or lost (the rest are not asked and not returned).
std::vector<InquiryResult> askInquiries(LineSession &line, int camera,
                                        const std::vector<const visca::InquiryRow *> &rows,
                                        int timeoutMs,
                                        const std::function<void(const InquiryResult &)> &done);

}  // namespace station
