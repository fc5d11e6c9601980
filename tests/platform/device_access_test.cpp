// Which group a user lacks when the system refuses a serial device.
#include "platform/device_access.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// Each test makes its path inside a temporary folder, created in SetUp and removed with its
// contents in TearDown, and hands it to askUnprivileged. That helper calls
// platform::deviceDeniedGroup through support::runUnprivileged and turns the optional answer into
// one string to compare.
class DeviceAccess : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quelvane-device-XXXXXX";
        dir_ = mkdtemp(pattern);
        // mkdtemp creates the folder with mode 0700, which would stop other users at the folder
        // before the file's own mode counted.
        fs::permissions(dir_, fs::perms(0755));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    static std::string askUnprivileged(const std::string &path) {
        return support::runUnprivileged([path] {
            const auto group = platform::deviceDeniedGroup(path);
            return group ? "denied:" + *group : std::string("allowed");
        });
    }
    std::string dir_;
};

TEST_F(DeviceAccess, ADeniedDeviceNamesItsGroup) {
    const std::string path = dir_ + "/ttyDenied";
    const std::string group = support::makeForbiddenFile(path);
    EXPECT_EQ(askUnprivileged(path), "denied:" + group);
}

TEST_F(DeviceAccess, AnOpenDeviceAndAMissingOneAreNoPermissionMatter) {
    const std::string path = dir_ + "/ttyOpen";
    // The umask limits the mode this creates the file with, hence the explicit chmod.
    std::ofstream(path) << "open to all";
    ::chmod(path.c_str(), 0666);
    EXPECT_EQ(askUnprivileged(path), "allowed");
    EXPECT_EQ(askUnprivileged(dir_ + "/ttyMissing"), "allowed");
}

}  // namespace
