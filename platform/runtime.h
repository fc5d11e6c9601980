// The run-time the user interface needs, brought up once at start and down at the end.
#pragma once
#include <memory>

class QApplication;

namespace platform {

class Runtime {
public:
    Runtime(int &argc, char **argv);
    ~Runtime();
    Runtime(const Runtime &) = delete;
    Runtime &operator=(const Runtime &) = delete;

private:
    std::unique_ptr<QApplication> application_;
};

// Calls `tick` every `intervalMs` on the user-interface thread until the returned handle
// is dropped (for housekeeping such as flushing a file).
class Repeater {
public:
    Repeater(int intervalMs, void (*tick)());
    ~Repeater();
    void start();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
