// Waits on a condition with the event loop running (for signals queued from the recorder's
// thread), at most `timeoutMs`.
#pragma once

#include <QCoreApplication>
#include <QThread>
#include <chrono>

namespace results_test {

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

}  // namespace results_test
