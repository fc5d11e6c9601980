/*
 * Moves cameras on several links through the run-in's positions with one exchange at a time: the
 * next camera is written to only when the one before has answered or failed. open() must come
 * before runCycle(), because it fills the map from device to line that move() looks in. The
 * tallies keep the order in which the cameras were given.
 */
#include "burnin/links_runin.h"

#include "burnin/runin_positions.h"
#include "platform/transport.h"
#include "station/line_session.h"
#include "visca/command_table.h"
#include "visca/header.h"
#include "visca/nibbles.h"

namespace burnin {

namespace {

constexpr std::uint8_t kPanTiltSpeed = 0x12;  // the multi-machine run-in's speeds
constexpr const visca::CommandRow &kAbsolutePosition = visca::commandNamed("Pan-tilt Absolute");
constexpr int kStart = 0;  // the step machine's start step

}  // namespace

std::vector<std::uint8_t> runInPositionFrame(int address, int kind) {
    const RunInPosition *position = runInPosition(kind);
    if (!position) return {};
    std::vector<std::uint8_t> frame{visca::commandHeader(address)};
    frame.insert(frame.end(), visca::kPanTiltFamily.begin(), visca::kPanTiltFamily.end());
    // The first pattern byte after the family selects the absolute move, the 02 of the frame
    // layout.
    frame.push_back(kAbsolutePosition.pattern[visca::kPanTiltFamily.size()]);
    frame.push_back(kPanTiltSpeed);
    frame.push_back(kPanTiltSpeed);
    std::uint8_t nibbles[8];
    // The cast keeps the low 16 bits, so a negative position goes out in two's complement: -1
    // becomes 0F 0F 0F 0F.
    visca::putNibbles(static_cast<std::uint16_t>(position->pan), 4, nibbles);
    visca::putNibbles(static_cast<std::uint16_t>(position->tilt), 4, nibbles + 4);
    frame.insert(frame.end(), std::begin(nibbles), std::end(nibbles));
    frame.push_back(visca::kTerminator);
    return frame;
}

LinksRunIn::LinksRunIn(std::vector<LinkCamera> cameras) {
    for (LinkCamera &camera : cameras) tallies_.push_back({std::move(camera)});
}

LinksRunIn::~LinksRunIn() = default;

bool LinksRunIn::open(std::string &error) {
    for (const LinkCameraTally &tally : tallies_) {
        const std::string &device = tally.camera.device;
        if (lines_.count(device)) continue;
        auto line = std::make_unique<station::LineSession>(platform::makeTransport(device));
        platform::LineSettings settings;
        settings.device = device;
        std::string why;
        if (!line->open(settings, why)) {
            error = device + ": " + why;
            return false;
        }
        // Only an opened line is stored, so a later open() skips the devices already open and
        // tries the rest again.
        lines_[device] = std::move(line);
    }
    return true;
}

void LinksRunIn::runCycle(int timeoutMs) {
    // The walk begins at the start step's successor; the start step itself moves nothing.
    int step = runInStep(kStart).next;
    for (;;) {
        const RunInStep &row = runInStep(step);
        for (LinkCameraTally &tally : tallies_) move(tally, row.kind, timeoutMs);
        // Tested after the moves, so the last step's position is still sent to the cameras before
        // the cycle ends.
        if (runInCycleEnds(step, row.next)) break;
        step = row.next;
    }
    ++cycles_;
}

void LinksRunIn::move(LinkCameraTally &tally, int kind, int timeoutMs) {
    auto line = lines_.find(tally.camera.device);
    const std::vector<std::uint8_t> frame = runInPositionFrame(tally.camera.address, kind);
    // A camera without an open line, or a kind without a position, is passed over before anything
    // is counted.
    if (line == lines_.end() || frame.empty()) return;
    ++tally.sent;
    const station::Exchanged done = line->second->exchange(frame, timeoutMs);
    if (done.outcome == station::Outcome::Completed) {
        ++tally.completed;
        return;
    }
    // Each exchange ends as completed or failed, so once move() returns, sent equals completed
    // plus failed.
    ++tally.failed;
    tally.lastProblem = station::outcomeName(done.outcome);
    if (done.outcome == station::Outcome::Failed)
        tally.lastProblem += " " + std::to_string(done.errorCode);
}

}  // namespace burnin
