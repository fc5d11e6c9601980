/*
 * Runs an InquirySequence to its end within one call, which works because LineSession::ask() calls
 * back before it returns.
 */
#include "station/inquiry_run.h"

namespace station {

InquiryResult askInquiry(LineSession &line, int camera, const visca::InquiryRow &row,
                         int timeoutMs) {
    // Even a stopped or lost line leaves one result, since ended() stores it before halting, so
    // front() has an element.
    return askInquiries(line, camera, {&row}, timeoutMs, {}).front();
}

std::vector<InquiryResult> askInquiries(LineSession &line, int camera,
                                        const std::vector<const visca::InquiryRow *> &rows,
                                        int timeoutMs,
                                        const std::function<void(const InquiryResult &)> &done) {
    InquirySequence run(line, camera, rows, timeoutMs);
    run.onResult = done;
    run.start();  // the line answers each frame before it returns
    return run.results();
}

}  // namespace station
