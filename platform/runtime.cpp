#include "platform/runtime.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

// The platform plugins the application object will try, as -platform or QT_QPA_PLATFORM
// name them ("name:options", several separated by ";"); empty for Qt's default.
std::string_view chosenPlatforms(int argc, char **argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return argv[i + 1];
    const char *variable = std::getenv("QT_QPA_PLATFORM");
    return variable ? variable : "";
}

// Qt's default on Linux and the two plugins that show windows on a desktop need a display.
bool pluginNeedsDisplay(std::string_view plugin) {
    plugin = plugin.substr(0, plugin.find(':'));
    return plugin.empty() || plugin == "xcb" || plugin.starts_with("wayland");
}

bool isSet(const char *variable) {
    const char *value = std::getenv(variable);
    return value && *value;
}

}  // namespace

std::string missingDisplay(int argc, char **argv) {
#if defined(Q_OS_LINUX)
    std::string_view plugins = chosenPlatforms(argc, argv);
    for (;;) {  // a display is needed only when every plugin of the list needs one
        const std::size_t end = plugins.find(';');
        if (!pluginNeedsDisplay(plugins.substr(0, end))) return {};
        if (end == plugins.npos) break;
        plugins.remove_prefix(end + 1);
    }
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return {};
    return "no display: set DISPLAY or use QT_QPA_PLATFORM=offscreen";
#else
    static_cast<void>(argc), static_cast<void>(argv);
    return {};
#endif
}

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
