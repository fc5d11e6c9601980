// The picture controls' operations.
#include "platform/picture.h"
#include "platform/ui_registry.h"
#include "platform/widgets.h"

namespace {

constexpr int kNoSuchControl = -2;

// Null covers an unknown panel or control, a widget already gone, and a widget that is not a
// PictureView, so both operations below answer these cases alike with kNoSuchControl.
platform::PictureView *viewOf(int panel, int control) {
    platform::ControlRec *c = platform::UiRegistry::instance().control(panel, control);
    return c ? qobject_cast<platform::PictureView *>(c->widget.data()) : nullptr;
}

}  // namespace

int SetCtrlPicture(int panel, int control, platform::Picture picture) {
    platform::PictureView *view = viewOf(panel, control);
    if (!view) return kNoSuchControl;
    view->setPicture(std::move(picture));
    return 0;
}

int GetCtrlPicture(int panel, int control, platform::Picture &picture) {
    platform::PictureView *view = viewOf(panel, control);
    if (!view) return kNoSuchControl;
    // Written only on success; after kNoSuchControl the caller's picture is as it was.
    picture = view->picture();
    return 0;
}
