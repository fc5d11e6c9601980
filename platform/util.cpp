#include "platform/util.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace {
std::function<void(double)> &delayHandler() {
    static std::function<void(double)> handler;
    return handler;
}
}  // namespace

void Delay(double seconds) {
    if (delayHandler()) {
        delayHandler()(seconds);
        return;
    }
    if (seconds <= 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace platform {

void setDelayHandler(std::function<void(double)> handler) { delayHandler() = std::move(handler); }

std::string programDirectory() {
    return QCoreApplication::applicationDirPath().toLocal8Bit().toStdString();
}

}  // namespace platform
