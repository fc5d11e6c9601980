// Why a port could not be opened, when the reason is the user's permission on the device.
#pragma once
#include <string>

// The log line that tells the user how to get access to a device owned by group.
std::string permissionHint(const std::string &device, const std::string &group);

// Logs permissionHint for the device when the system refused it for lack of permission;
// logs nothing for any other failure.
void explainOpenFailure(const std::string &device);
