// Utility operations: a pause that processes no events, and the program's directory.
#pragma once
#include <functional>
#include <string>

// Waits the given number of seconds without processing any event.
void Delay(double seconds);

namespace platform {
// Tests replace the pause (a virtual clock); nullptr restores the real one.
void setDelayHandler(std::function<void(double seconds)> handler);
std::string programDirectory();
}  // namespace platform
