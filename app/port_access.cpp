// The permission hint beside the "Open ComPort  Error !!" popup.
#include "app/port_access.h"

#include "app/quelvane.h"
#include "platform/device_access.h"
#include "platform/rs232.h"

namespace {

// Joining root would be worse than the problem; such a device needs the administrator.
bool joinableGroup(const std::string &group) {
    return !group.empty() && group != "root";
}

}  // namespace

std::string permissionHint(const std::string &device, const std::string &group) {
    const std::string head = "\nCannot open " + device + ": permission denied. ";
    if (joinableGroup(group))
        return head + "Add yourself to the group " + group + ": sudo usermod -aG " + group +
               " $USER, then log in again\n";
    return head + "The device belongs to no group a user may join; ask the administrator to " +
           "give it to the group dialout (a udev rule), then: sudo usermod -aG dialout $USER, " +
           "and log in again\n";
}

void explainOpenFailure(const std::string &device) {
    if (auto group = platform::deviceDeniedGroup(device))
        ShowMessage("%s", permissionHint(device, *group).c_str());
}
