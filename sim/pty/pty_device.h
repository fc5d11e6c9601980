// A pseudo-terminal pair in raw mode: the master side, non-blocking, is ours; the slave
// side is the device a serial-port client opens. The slave stays open here so its path
// stays valid while clients close and reopen it.
#pragma once

#include <string>

namespace sim {

class PtyDevice {
public:
    // Opens the pair; throws std::system_error when the system has no pseudo-terminal.
    PtyDevice();
    ~PtyDevice();
    PtyDevice(const PtyDevice &) = delete;
    PtyDevice &operator=(const PtyDevice &) = delete;

    int masterFd() const { return master_; }
    const std::string &slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace sim
