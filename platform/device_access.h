// Whether this user may open a serial device, and which group would let them.
#pragma once
#include <optional>
#include <string>

namespace platform {

// Set when the system refuses this user reading and writing the device for lack of
// permission: the name of the group that owns it (its number when it has no name). Empty
// when permissions allow it, when the device does not exist, and on systems without
// device groups.
std::optional<std::string> deviceDeniedGroup(const std::string &path);

}  // namespace platform
