/*
 * Builds inquiry frames, sends them one after another through an Asker and turns each exchange
 * into a result. advance() asks the row whose index is the number of results so far; ended()
 * stores that row's result and calls advance() again, so results_ is both the output and the
 * position in rows_. A stopped or lost line sets halted_, and the next advance() then finishes
 * instead of asking.
 */
#include "station/inquiry_sequence.h"

#include <algorithm>
#include <utility>

#include "visca/header.h"
#include "visca/replies.h"

namespace station {

std::vector<std::uint8_t> inquiryFrame(const visca::InquiryRow &row, int camera) {
    // The 2 extra bytes are the header and the end mark; the index bytes keep the 00 of the fill.
    // A code of 3 bytes with 1 index byte gives 6 bytes.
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

InquiryResult resultOf(const visca::InquiryRow &row, std::vector<std::uint8_t> frame,
                       const Exchanged &done) {
    InquiryResult result;
    result.row = &row;
    result.frame = std::move(frame);
    result.outcome = done.outcome;
    // After a time-out or a stop, done.reply may still hold an acknowledge, which is no answer, so
    // it is not copied.
    if (done.outcome == Outcome::Answered || done.outcome == Outcome::Failed ||
        done.outcome == Outcome::Completed)
        result.reply = done.reply;
    switch (done.outcome) {
        case Outcome::Answered:
            result.answer = done.answer;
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

InquirySequence::InquirySequence(Asker &asker, int camera,
                                 std::vector<const visca::InquiryRow *> rows, int timeoutMs)
    : asker_(asker), camera_(camera), rows_(std::move(rows)), timeoutMs_(timeoutMs) {}

void InquirySequence::start() {
    results_.clear();
    halted_ = false;
    running_ = true;
    advance();
}

void InquirySequence::advance() {
    if (advancing_) {  // the line answered inside ask(): the loop below asks the next one
        again_ = true;
        return;
    }
    advancing_ = true;
    // Each turn asks one row. An answer given inside ask() sets again_ through the nested
    // advance(), so the stack does not grow with the number of rows. An answer that comes later
    // finds the loop ended and starts a new one.
    do {
        again_ = false;
        if (halted_ || results_.size() >= rows_.size()) {
            advancing_ = false;
            running_ = false;
            if (onFinished) onFinished();  // may destroy the run: nothing after this
            return;
        }
        const visca::InquiryRow &row = *rows_[results_.size()];
        std::vector<std::uint8_t> frame = inquiryFrame(row, camera_);
        // The callback moves `frame` away, and the order in which arguments are evaluated is not
        // fixed, so ask() gets its bytes from a separate copy.
        const std::vector<std::uint8_t> sent = frame;
        asker_.ask(sent, timeoutMs_, [this, &row, frame = std::move(frame)](const Exchanged &done) {
            ended(row, frame, done);
        });
    } while (again_);
    advancing_ = false;
}

void InquirySequence::ended(const visca::InquiryRow &row, std::vector<std::uint8_t> frame,
                            const Exchanged &done) {
    results_.push_back(resultOf(row, std::move(frame), done));
    const Outcome outcome = results_.back().outcome;
    // An error or a time-out does not halt the run; the next row is still asked.
    if (outcome == Outcome::Stopped || outcome == Outcome::LineError) halted_ = true;
    if (onResult) onResult(results_.back());
    advance();
}

}  // namespace station
