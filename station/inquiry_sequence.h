// Asking a camera its inquiries one at a time, each waiting for its answer or its time-out,
// over any line that can ask (station/asker.h), and what each one came to: the raw answer
// and its meaning, the error named, or nothing. The same run serves the command line, whose
// line answers each frame before it returns, and the window, whose link answers from the
// event loop.
//
//   station::InquirySequence run(asker, 1, station::allInquiries(), 1000);
//   run.onResult = [](const station::InquiryResult &r) { show(r); };
//   run.onFinished = [] { done(); };
//   run.start();
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "station/asker.h"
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

// What the exchange of the inquiry `row` (sent as `frame`) came to.
InquiryResult resultOf(const visca::InquiryRow &row, std::vector<std::uint8_t> frame,
                       const Exchanged &done);

class InquirySequence {
public:
    InquirySequence(Asker &asker, int camera, std::vector<const visca::InquiryRow *> rows,
                    int timeoutMs);

    std::function<void(const InquiryResult &)> onResult;  // each result as it comes
    // After the last result, or the one that was stopped or lost the line (the rest are
    // not asked). The run may be destroyed from here.
    std::function<void()> onFinished;

    // Asks the rows in turn from the first. With a line that answers at once, every row has
    // been asked when this returns.
    void start();

    bool running() const { return running_; }
    int camera() const { return camera_; }
    std::size_t total() const { return rows_.size(); }
    const std::vector<const visca::InquiryRow *> &rows() const { return rows_; }
    const std::vector<InquiryResult> &results() const { return results_; }

private:
    void advance();
    void ended(const visca::InquiryRow &row, std::vector<std::uint8_t> frame,
               const Exchanged &done);

    Asker &asker_;
    int camera_;
    std::vector<const visca::InquiryRow *> rows_;
    int timeoutMs_;
    std::vector<InquiryResult> results_;
    bool running_ = false;
    bool halted_ = false;     // stopped or the line lost: nothing more is asked
    bool advancing_ = false;  // inside advance(): an answer given at once goes round its loop
    bool again_ = false;
};

}  // namespace station
