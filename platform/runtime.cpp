#include "platform/runtime.h"

#include <QApplication>
#include <QTimer>

namespace platform {

Runtime::Runtime(int &argc, char **argv) : application_(std::make_unique<QApplication>(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("Quelvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quelvane"));  // its menu entry and icon
}

Runtime::~Runtime() = default;

struct Repeater::Impl {
    QTimer timer;
};

Repeater::Repeater(int intervalMs, void (*tick)()) : impl_(std::make_unique<Impl>()) {
    impl_->timer.setInterval(intervalMs);
    QObject::connect(&impl_->timer, &QTimer::timeout, [tick] { tick(); });
}

Repeater::~Repeater() = default;
void Repeater::start() { impl_->timer.start(); }
void Repeater::stop() { impl_->timer.stop(); }

}  // namespace platform
