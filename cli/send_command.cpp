// quelvane-cli send: writes frames typed as hexadecimal text and prints every reply with
// what it means, each frame waiting for its completion, answer or error, or its time-out.
#include <QCoreApplication>
#include <cctype>
#include <cstdio>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/line_source.h"
#include "cli/output.h"
#include "protocol/pure/raw_command.h"

namespace cli {

namespace {

using Frame = std::vector<std::uint8_t>;

// Only the last two characters are looked at, and the size is tested first, so an empty or
// one-character argument does not close a frame.
bool endsInFF(const std::string &text) {
    return text.size() >= 2 && (text.ends_with("FF") || text.ends_with("ff"));
}

// Why `text` is not a frame ("" when it is); the frame's bytes into `frame`.
std::string readFrame(const std::string &text, Frame &frame) {
    // This check runs first so that the refusal can name the very character at fault. The cast
    // keeps a negative char out of isxdigit, which is undefined for it.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ' ' && c != '\t')
            return std::string("'") + c + "' is not a hexadecimal digit";
    std::string refusal = rawCommandRefusal(text);
    if (!refusal.empty()) return refusal;
    // Text that gets here has passed both checks, so the count is used as the frame's length
    // without another test.
    std::uint8_t bytes[kRawCommandMaxBytes];
    const int count = rawCommandFrame(text, bytes);
    frame.assign(bytes, bytes + count);
    return "";
}

// Frames from the arguments: each argument a whole frame ("81 01 04 00 02 FF",
// "8101040002FF"), or pairs spread over several arguments up to the one ending in FF.
std::string readFrames(const std::vector<std::string> &args, std::vector<Frame> &frames) {
    // The arguments 81 01 and 04 00 02 FF join with a blank into "81 01 04 00 02 FF", one frame.
    // An argument that ends in FF by itself closes its frame at once.
    std::string pending;
    for (const std::string &arg : args) {
        pending += (pending.empty() ? "" : " ") + arg;
        if (!endsInFF(arg)) continue;
        Frame frame;
        std::string why = readFrame(pending, frame);
        if (!why.empty()) return "bad frame '" + pending + "': " + why;
        frames.push_back(std::move(frame));
        pending.clear();
    }
    // What follows the last FF is refused, not dropped: "81 09 04 00 FF" and then "81" gives an
    // error naming "81".
    if (!pending.empty()) return "bad frame '" + pending + "': it does not end in FF";
    return "";
}

struct SentFrame {
    std::vector<std::string> replies;  // JSON bodies of the replies
    station::Exchanged done;
};

// In plain mode each reply is printed as it is heard. With JSON the callback gathers the replies
// instead, so that one object per frame can carry them beside the outcome, known only at the end.
SentFrame sendOne(station::LineSession &line, const Frame &frame, const Args &args) {
    SentFrame sent;
    const std::string meaning = line.describeSent(frame);
    if (!args.json) std::printf("-> %s   %s\n", hexText(frame).c_str(), meaning.c_str());
    // Flushed before the exchange, so the sent line shows during the wait even when stdout is a
    // pipe.
    std::fflush(stdout);
    // The session's count runs on from frame to frame, so the difference is this frame's share: 5
    // before and 8 after reports 3.
    const std::uint64_t noiseBefore = line.noiseBytes();
    sent.done = line.exchange(frame, args.timeoutMs, [&](const station::Heard &heard) {
        if (args.json) {
            sent.replies.push_back(JsonLine()
                                       .text("bytes", hexText(heard.bytes))
                                       .text("meaning", heard.meaning)
                                       .body());
            return;
        }
        std::printf("<- %s   %s\n", hexText(heard.bytes).c_str(), heard.meaning.c_str());
        std::fflush(stdout);
    });
    const station::Outcome outcome = sent.done.outcome;
    const auto noise = static_cast<long>(line.noiseBytes() - noiseBefore);
    if (args.json) {
        JsonLine()
            .text("sent", hexText(frame))
            .text("meaning", meaning)
            .objects("replies", sent.replies)
            .text("outcome", station::outcomeName(outcome))
            .number("noise_bytes", noise)
            .print();
        std::fflush(stdout);
        return sent;
    }
    if (noise > 0) std::printf("-- %ld bytes of noise thrown away\n", noise);
    if (outcome == station::Outcome::NoReply)
        std::printf("-- no answer within %d ms\n", args.timeoutMs);
    std::fflush(stdout);
    return sent;
}

}  // namespace

// Every frame and the line's arguments are checked before the line is opened, so a bad third frame
// keeps the first two from being sent.
int runSend(const Args &args) {
    std::vector<Frame> frames;
    if (args.rest.empty())
        return cannotDo("send", "give at least one frame, such as 81 09 04 00 FF");
    std::string problem = readFrames(args.rest, frames);
    if (problem.empty()) problem = lineProblem(args);
    if (!problem.empty()) return cannotDo("send", problem);
    LineSource source;
    if (!source.open(args, problem)) return cannotDo("send", problem);
    // Declared after the source its handler refers to, so it is destroyed first and the handler
    // never outlives the line.
    Interrupt interrupt([&] { source.line().stop(); });
    int status = kSuccess;
    station::Exchanged done;
    for (const Frame &frame : frames) {
        done = sendOne(source.line(), frame, args).done;
        // A stop or a lost line ends the run, since later frames could not go out. A failed or
        // unanswered frame only sets the status, and the next frame is still sent; a later success
        // does not set it back.
        if (done.outcome == station::Outcome::Stopped ||
            done.outcome == station::Outcome::LineError)
            break;
        if (done.outcome == station::Outcome::Failed || done.outcome == station::Outcome::NoReply)
            status = kVerdict;
    }
    // These two outcomes override a kVerdict left by an earlier frame.
    if (done.outcome == station::Outcome::Stopped) return cannotDo("send", "interrupted");
    if (done.outcome == station::Outcome::LineError)
        return cannotDo("send", "line lost: " + done.detail);
    return status;
}

}  // namespace cli
