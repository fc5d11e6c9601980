// The hint beside a port that could not be opened for lack of permission.
#include "app/port_access.h"

#include <gtest/gtest.h>

namespace {

// The group is passed as a name, which may be empty.
struct HintCase {
    const char *device;
    const char *group;
    const char *hint;
};

// An ordinary group is named in the command as it is. With "root" or an empty name, joining would
// be no advice to give, so the hint sends the user to the administrator and names dialout instead.
TEST(PortAccess, TheHintNamesTheDeviceTheGroupAndTheCommand) {
    // clang-format off
    const HintCase cases[] = {
        {"/dev/ttyUSB0", "dialout",
         "\nCannot open /dev/ttyUSB0: permission denied. Add yourself to the group dialout: "
         "sudo usermod -aG dialout $USER, then log in again\n"},
        {"/dev/ttyS3", "uucp",
         "\nCannot open /dev/ttyS3: permission denied. Add yourself to the group uucp: "
         "sudo usermod -aG uucp $USER, then log in again\n"},
        {"/dev/ttyACM0", "root",
         "\nCannot open /dev/ttyACM0: permission denied. The device belongs to no group a user "
         "may join; ask the administrator to give it to the group dialout (a udev rule), then: "
         "sudo usermod -aG dialout $USER, and log in again\n"},
        {"/dev/ttyACM1", "",
         "\nCannot open /dev/ttyACM1: permission denied. The device belongs to no group a user "
         "may join; ask the administrator to give it to the group dialout (a udev rule), then: "
         "sudo usermod -aG dialout $USER, and log in again\n"},
    };
    // clang-format on
    for (const HintCase &c : cases)
        EXPECT_EQ(permissionHint(c.device, c.group), c.hint) << c.device;
}

}  // namespace

#include <filesystem>

#include "app/quelvane.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/main_panel.h"
#include "tests/support/app_fixture.h"
#include "tests/support/unprivileged.h"

namespace {

// Both tests compare popups and log as one string, so an extra popup or log line fails them as
// surely as a missing one.
class PortAccessApp : public support::AppFixture {
protected:
    // The connect switch turned on for port 5 as a user who may not open its device: the
    // popups and the log, as one text.
    std::string connectAsUnprivileged(const std::string &device) {
        // Mapping and port number are set before the switch is operated, because switching on
        // opens the port chosen in the panel.
        platform::mapPortToDevice(5, device);
        SetCtrlVal(mainPanel, MAIN_COMPORT, 5);
        // The text is gathered inside the call, and only the returned string is compared outside.
        return support::runUnprivileged([this] {
            operate(mainPanel, MAIN_CONNECT, 1);
            std::string text;
            for (const support::Popup &p : popups)
                text += p.title + "|" + p.text;
            // The "#" parts popups from log; nothing after it means an empty log.
            return text + "#" + log();
        });
    }
};

TEST_F(PortAccessApp, ADeniedDeviceLogsItsGroupAndTheCommandBesideTheExactPopup) {
    // Other users must be able to pass through the test folder, or the refusal would come from the
    // folder and not from the device file.
    std::filesystem::permissions(workDir_, std::filesystem::perms(0755));
    const std::string device = workDir_ + "/ttyDenied";
    const std::string group = support::makeForbiddenFile(device);
    EXPECT_EQ(connectAsUnprivileged(device),
              "Error|Open ComPort  Error !!\n#" + permissionHint(device, group));
}

// The hint is for refused permission only: a name that does not exist brings the same popup, but
// the log stays empty.
TEST_F(PortAccessApp, AMissingDeviceGetsThePopupAndNoHint) {
    EXPECT_EQ(connectAsUnprivileged("/dev/quelvane-no-such-port"),
              "Error|Open ComPort  Error !!\n#");
}

}  // namespace
