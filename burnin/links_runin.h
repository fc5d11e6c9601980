// The run-in over cameras on several links at once: a serial chain and cameras on the
// network side by side, each camera a (link, address) pair. A cycle walks the run-in's
// steps once (the same pan-tilt positions as the multi-machine run-in, the same frames),
// moving every camera to each step's position with one exchange after another, and keeps a
// tally per camera. One line is opened per device, whatever the number of its cameras. Needs
// a Qt event loop (the exchanges wait in one) and no widgets.
//
//   burnin::LinksRunIn run({{"/dev/ttyUSB0", 1}, {"/dev/ttyUSB0", 2}, {"udp:10.0.0.7", 1}});
//   if (!run.open(error)) ...
//   run.runCycle(1000);
//   for (const auto &t : run.tallies()) ...
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace station {
class LineSession;
}

namespace burnin {

struct LinkCamera {
    std::string device;  // the link: a serial device or udp:HOST[:PORT], tcp:HOST:PORT
    int address = 1;     // on the link: 1..7 of a chain, usually 1 for a network camera
};

struct LinkCameraTally {
    LinkCamera camera;
    int sent = 0;
    int completed = 0;
    int failed = 0;           // errors, replies that never came, lines that failed
    std::string lastProblem;  // "no answer", "error 41", ...
};

// The run-in's position frame for a camera: 8x 01 06 02 VV WW 0Y 0Y 0Y 0Y 0Z 0Z 0Z 0Z FF.
std::vector<std::uint8_t> runInPositionFrame(int address, int kind);

class LinksRunIn {
public:
    explicit LinksRunIn(std::vector<LinkCamera> cameras);
    ~LinksRunIn();
    LinksRunIn(const LinksRunIn &) = delete;
    LinksRunIn &operator=(const LinksRunIn &) = delete;

    // Opens a line for every device named; false with the device and reason in `error`.
    bool open(std::string &error);
    // One cycle of the run-in's steps over every camera; `timeoutMs` for each reply.
    void runCycle(int timeoutMs);
    const std::vector<LinkCameraTally> &tallies() const { return tallies_; }
    std::int64_t cycles() const { return cycles_; }

private:
    void move(LinkCameraTally &tally, int kind, int timeoutMs);

    std::map<std::string, std::unique_ptr<station::LineSession>> lines_;
    std::vector<LinkCameraTally> tallies_;
    std::int64_t cycles_ = 0;
};

}  // namespace burnin
