/*
 * Counts the cameras on one link: a serial link goes to the chain check, a VISCA over IP link
 * gives 0 or 1.
 */
#include "burnin/ip_device_check.h"

#include "app/quelvane.h"
#include "burnin/runin.h"
#include "burnin/runin_control.h"
#include "net/device_name.h"
#include "platform/ui.h"

namespace burnin {

int checkLinkDevices(const std::string &device) {
    if (!net::isViscaOverIp(device)) return RunIn_CheckChain();
    ShowMessage("\n Device check: VISCA over IP, address 1 asked for its version \n");
    const bool answered = !identifyCamera(1).version.empty();
    // After a quit, an empty version says nothing about the camera, so nothing more is logged.
    if (platform::quitRequested()) return 0;
    if (!answered) ShowMessage("\n Device check: no camera answered \n");
    const int count = answered ? 1 : 0;
    ShowMessage("\n Device check: %d camera(s) \n", count);
    return count;
}

}  // namespace burnin
