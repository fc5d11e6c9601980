// The device check of one link of a run. A serial chain is counted by Address Set as the
// run-in always did. A camera on VISCA over IP has its address fixed at 1 and no Address
// Set: address 1 is asked for its version, and one camera is counted when it answers.
#pragma once

#include <string>

namespace burnin {

// The cameras of the link named `device`, which the sender is held to; 0 when none answered.
int checkLinkDevices(const std::string &device);

}  // namespace burnin
