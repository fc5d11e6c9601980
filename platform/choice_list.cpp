/*
 * Gives text fields a pop-up list and refills rings. SetCtrlChoices finds the field through the
 * registry and adds a button to it; each click has openChoices ask the source for its entries and
 * build a new menu. Choosing an entry delivers a commit to the control, whereas SetRingItems
 * changes a ring without one.
 */
#include "platform/choice_list.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSerialPortInfo>
#include <QStyle>

#include "platform/ui.h"
#include "platform/ui_registry.h"
#include "platform/widgets.h"

namespace {

constexpr int kNoSuchControl = -2;

void openChoices(QLineEdit *field, int panel, int control, const ChoiceSource &source,
                 const QString &empty) {
    auto *menu = new QMenu(field);
    menu->setObjectName(field->objectName() + QStringLiteral(".choices"));
    // popup returns while the menu is still open, so the menu lives on the heap and deletes itself
    // on closing, or goes with its parent field if that is destroyed first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::vector<std::string> choices = source();
    for (const std::string &choice : choices) {
        const QString text = QString::fromStdString(choice);
        QObject::connect(menu->addAction(text), &QAction::triggered, field,
                         [field, text, panel, control] {
                             // The text is set before the commit is delivered, so a callback that
                             // reads the control gets the chosen entry.
                             field->setText(text);
                             platform::UiRegistry::instance().deliver(panel, control,
                                                                      EVENT_COMMIT);
                         });
    }
    if (choices.empty()) menu->addAction(empty)->setEnabled(false);
    menu->popup(field->mapToGlobal(QPoint(0, field->height())));
}

}  // namespace

int SetCtrlChoices(int panel, int control, ChoiceSource source, const char *empty) {
    platform::ControlRec *c = platform::UiRegistry::instance().control(panel, control);
    auto *field = c ? qobject_cast<QLineEdit *>(c->widget.data()) : nullptr;
    if (!field) return kNoSuchControl;
    // Each call adds a further button, so call this once per field.
    QAction *button = field->addAction(field->style()->standardIcon(QStyle::SP_ArrowDown),
                                       QLineEdit::TrailingPosition);
    button->setObjectName(field->objectName() + QStringLiteral(".choose"));
    button->setText(QStringLiteral("Choose"));
    button->setToolTip(QStringLiteral("Choose from the list"));
    // A null text counts as empty, and the copy lets the caller's string go once this returns.
    const QString none = QString::fromUtf8(empty ? empty : "");
    QObject::connect(button, &QAction::triggered, field,
                     [field, panel, control, source = std::move(source), none] {
                         openChoices(field, panel, control, source, none);
                     });
    return 0;
}

int SetRingItems(int panel, int control, const std::vector<std::pair<std::string, int>> &items,
                 int value) {
    platform::ControlRec *c = platform::UiRegistry::instance().control(panel, control);
    auto *ring = c ? qobject_cast<platform::Ring *>(c->widget.data()) : nullptr;
    if (!ring) return kNoSuchControl;
    {
        // Clearing and refilling move the ring's current index, which would signal a change; the
        // signals stay blocked until this block ends.
        const QSignalBlocker quiet(ring);
        ring->clear();
        for (const auto &[label, itemValue] : items)
            ring->addItem(QString::fromStdString(label), itemValue);
    }
    ring->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // as wide as its longest item
    const int index = ring->findData(value);
    ring->setIndexQuietly(index < 0 ? 0 : index);
    return 0;
}

namespace platform {

std::vector<std::string> systemSerialPorts() {
    std::vector<std::string> ports;
    // On Linux systemLocation gives the full path, /dev/ttyUSB0, where portName would give only
    // ttyUSB0.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.push_back(info.systemLocation().toStdString());
    return ports;
}

}  // namespace platform
