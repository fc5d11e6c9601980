// One simulated camera: reads the messages addressed to it, keeps its settings and
// schedules its replies. Message: 8x <payload> FF; reply: y0 <body> FF, y0 = 80 + 16 * x.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "sim/engine/chain_config.h"
#include "sim/engine/pan_tilt.h"
#include "visca/inquiries.h"

namespace sim {

// A reply ready to go on the line: whole bytes, header to terminator.
struct DueReply {
    TimeMs dueMs = 0;
    std::uint64_t order = 0;  // tie-break between replies due at the same time
    std::vector<std::uint8_t> bytes;
    bool split = false;  // to be written one byte at a time
    int camera = 0;      // 0 for the chain's own broadcast replies
};

class Camera {
public:
    Camera(int address, const ChainConfig &config, std::uint64_t *order);

    // A whole message (header .. FF) addressed to this camera, complete at nowMs.
    void handle(std::span<const std::uint8_t> message, TimeMs nowMs);
    // A message that ran past 16 bytes.
    void rejectOverlong(TimeMs nowMs);
    // Drops whatever the camera was doing (broadcast or addressed interface clear).
    void clearActivity(TimeMs nowMs);

    // Moves the replies due at or before nowMs into out.
    void takeDue(TimeMs nowMs, std::vector<DueReply> &out);
    std::optional<TimeMs> nextDue() const;

    int address() const { return address_; }
    int value(std::uint8_t code, std::uint8_t index = 0) const;
    PanTiltPoint panTiltPosition(TimeMs nowMs) const { return panTilt_.position(nowMs); }
    std::optional<std::uint8_t> imageRegister(unsigned reg) const;
    bool poweredOn() const;

private:
    using Payload = std::span<const std::uint8_t>;  // bytes between header and FF
    using Handler = void (Camera::*)(Payload, TimeMs);
    struct Route {
        std::uint8_t first;
        std::uint8_t second;
        bool anySecond;
        bool needsPower;
        Handler handler;
    };
    static const Route kRoutes[];

    struct Pending {
        TimeMs dueMs;
        std::uint64_t order;
        std::vector<std::uint8_t> body;
        int socket;  // the completion of this socket, 0 for other replies
    };

    void rejectSyntax(TimeMs nowMs);  // y0 60 02 FF when the acknowledge would come
    void interfaceClear(Payload payload, TimeMs nowMs);
    void cancel(Payload payload, TimeMs nowMs);
    void cameraCommand(Payload payload, TimeMs nowMs);
    void panTiltCommand(Payload payload, TimeMs nowMs);
    void testCommand(Payload payload, TimeMs nowMs);
    void imageCommand(Payload payload, TimeMs nowMs);
    void inquiry(Payload payload, TimeMs nowMs);
    // Appends the answer value of `row` asked with `params`; false when it has none.
    bool answerValue(const visca::InquiryRow &row, Payload params, TimeMs nowMs,
                     std::vector<std::uint8_t> &body) const;
    bool setValue(Payload payload);
    bool absoluteMove(Payload payload, TimeMs nowMs, bool relative);

    const Route *findRoute(Payload payload) const;
    int freeSocket(TimeMs nowMs) const;
    void accept(TimeMs nowMs, TimeMs actionMs);  // acknowledge, later complete
    void acceptMove(TimeMs nowMs, PanTiltPoint target, int panSpeed, int tiltSpeed);
    void answerNow(std::vector<std::uint8_t> body, TimeMs nowMs);
    void answerAtAck(std::vector<std::uint8_t> body, TimeMs nowMs);
    void schedule(TimeMs dueMs, std::vector<std::uint8_t> body, int socket);
    TimeMs ackTime(TimeMs nowMs) const;
    bool chance(double probability);
    DueReply wrap(const Pending &pending);

    int address_;
    TimeMs ackDelayMs_;
    TimeMs completionMs_;
    CameraFault fault_;
    std::mt19937 dropRng_;     // draws only when a command is accepted
    std::mt19937 garbageRng_;  // draws only when a reply goes out
    std::uint64_t *order_;
    std::map<unsigned, int> values_;  // (code << 8 | index) -> value
    std::map<unsigned, std::uint8_t> registers_;
    PanTilt panTilt_;
    int panTiltSocket_ = 0;
    std::array<TimeMs, 2> busyUntil_{};  // a socket is free once nowMs reaches this
    std::vector<Pending> pending_;
};

}  // namespace sim
