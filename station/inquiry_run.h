// Asking a camera its inquiries on the command line's own line: the run of
// station/inquiry_sequence.h over a LineSession, which holds the caller until each answer.
#pragma once

#include <functional>
#include <vector>

#include "station/inquiry_sequence.h"
#include "station/line_session.h"

namespace station {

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
