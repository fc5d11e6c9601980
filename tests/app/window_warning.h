// The warnings the main window shows in its status bar, as the operator sees them.
#pragma once
#include <QLabel>
#include <string>

#include "app/quelvane.h"
#include "platform/ui_registry.h"

namespace support {

// The text of the warning `key` when it is shown, else "".
inline std::string windowWarning(const char *key) {
    platform::PanelRec *p = platform::UiRegistry::instance().panel(mainPanel);
    if (!p || !p->widget) return "";
    auto *label = p->widget->findChild<QLabel *>(QStringLiteral("main.status.warning.") +
                                                 QString::fromUtf8(key));
    return label && !label->isHidden() ? label->text().toStdString() : "";
}

}  // namespace support
