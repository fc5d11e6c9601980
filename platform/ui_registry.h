// The loaded panels and their controls, by handle and number.
#pragma once
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "platform/panel_desc.h"

class QTimer;
class QLabel;
class QAction;
class QMenuBar;

namespace platform {

class LogView;

struct ControlRec {
    int panel = 0;
    const ControlDesc *desc = nullptr;
    QPointer<QWidget> widget;  // nullptr for timers
    QPointer<QLabel> label;    // the buddy label of a field, if any
    QTimer *timer = nullptr;
    CtrlCallback callback = nullptr;
    void *callbackData = nullptr;
    int value = 0;  // buttons, LEDs and timers keep their value here
};

struct MenuBarRec {
    int panel = 0;
    std::map<int, QAction *> items;
    std::map<int, const MenuItemDesc *> descs;
};

struct PanelRec {
    int handle = 0;
    const PanelDesc *desc = nullptr;
    int parent = 0;
    QPointer<QWidget> widget;
    std::map<int, ControlRec> controls;
    int menuBar = 0;
    bool popup = false;
};

class UiRegistry {
public:
    static UiRegistry &instance();

    PanelRec *panel(int handle);
    ControlRec *control(int panel, int control);
    MenuBarRec *menuBar(int handle);
    int addPanel(PanelRec rec);
    int addMenuBar(MenuBarRec rec);
    void removePanel(int handle);
    int findPanel(int resourceId) const;
    std::vector<int> childrenOf(int panel) const;

    // Delivers an event to a control's callback; returns the callback's result.
    int deliver(int panel, int control, int event, int data1 = 0, int data2 = 0);

private:
    std::map<int, PanelRec> panels_;
    std::map<int, MenuBarRec> menuBars_;
    int nextPanel_ = 1;
    int nextMenuBar_ = 1;
};

const PanelDesc *findPanelDesc(int resourceId);

// Builds the widgets of a panel description and registers its controls.
int buildPanel(const PanelDesc &desc, int parentPanel, QWidget *parentWidget);

}  // namespace platform
