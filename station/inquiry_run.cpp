#include "station/inquiry_run.h"

#include <algorithm>

#include "visca/header.h"
#include "visca/replies.h"

namespace station {

std::vector<std::uint8_t> inquiryFrame(const visca::InquiryRow &row, int camera) {
    std::vector<std::uint8_t> frame(row.code.size() + row.params + 2, 0x00);
    frame.front() = visca::commandHeader(camera);
    std::copy(row.code.begin(), row.code.end(), frame.begin() + 1);
    frame.back() = visca::kTerminator;
    return frame;
}

std::vector<const visca::InquiryRow *> allInquiries() {
    std::vector<const visca::InquiryRow *> rows;
    for (const visca::InquiryRow &row : visca::inquiryRows())
        rows.push_back(&row);
    return rows;
}

InquiryResult askInquiry(LineSession &line, int camera, const visca::InquiryRow &row,
                         int timeoutMs) {
    InquiryResult result;
    result.row = &row;
    result.frame = inquiryFrame(row, camera);
    Exchanged done = line.exchange(result.frame, timeoutMs, [&](const Heard &heard) {
        if (heard.belongs) result.reply = heard.bytes;
    });
    result.outcome = done.outcome;
    switch (done.outcome) {
        case Outcome::Answered:
            result.answer = done.answer;
            result.meaning.clear();
            visca::appendAnswer(result.meaning, row, done.answer);
            break;
        case Outcome::Failed: {
            const char *name = visca::errorName(done.errorCode);
            result.meaning =
                name != nullptr ? name : "error code " + std::to_string(done.errorCode);
            break;
        }
        case Outcome::Completed:  // a completion without data where an answer was due
            result.outcome = Outcome::Failed;
            result.meaning = "completion without an answer";
            break;
        default:
            result.meaning = outcomeName(done.outcome);
            break;
    }
    if (done.outcome == Outcome::LineError && !done.detail.empty())
        result.meaning += ": " + done.detail;
    return result;
}

std::vector<InquiryResult> askInquiries(LineSession &line, int camera,
                                        const std::vector<const visca::InquiryRow *> &rows,
                                        int timeoutMs,
                                        const std::function<void(const InquiryResult &)> &done) {
    std::vector<InquiryResult> results;
    for (const visca::InquiryRow *row : rows) {
        results.push_back(askInquiry(line, camera, *row, timeoutMs));
        if (done) done(results.back());
        const Outcome outcome = results.back().outcome;
        if (outcome == Outcome::Stopped || outcome == Outcome::LineError) break;
    }
    return results;
}

}  // namespace station
