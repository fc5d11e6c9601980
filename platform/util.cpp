#include "platform/util.h"

#include <QCoreApplication>

#include "platform/rs232.h"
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
    // Bytes that arrive meanwhile are stamped as they come, whoever reads them later.
    platform::restWatchingLines(seconds);
}

namespace platform {

void setDelayHandler(std::function<void(double)> handler) { delayHandler() = std::move(handler); }

std::string programDirectory() {
    return QCoreApplication::applicationDirPath().toLocal8Bit().toStdString();
}

}  // namespace platform
