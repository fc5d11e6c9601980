// The run-time the user interface needs, brought up once at start and down at the end.
#pragma once
#include <memory>
#include <string>

class QApplication;

namespace platform {

// What keeps the user interface from coming up on this machine, as one line for the
// operator, or an empty text when nothing does. On Linux a window needs an X or Wayland
// display unless another platform plugin is chosen (-platform, QT_QPA_PLATFORM); without one
// Qt would abort the process. Ask before a Runtime exists.
std::string missingDisplay(int argc, char **argv);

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
