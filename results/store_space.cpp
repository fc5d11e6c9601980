/*
 * Decides whether an SQLite store may still be written, by comparing the free space of its
 * folder's disk with a margin. spaceProblem() gets the figures through the probe it is handed, so
 * they can come from elsewhere than probeDiskSpace(). An empty answer means go ahead.
 */
#include "results/store_space.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace results {

namespace {

constexpr std::uint64_t kMaxMargin = 1ULL << 30;  // 1 GB
constexpr std::uint64_t kMarginPercent = 5;

std::string sizeText(std::uint64_t bytes) {
    char text[32];
    if (bytes >= kMaxMargin)
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / kMaxMargin);
    else
        std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(bytes >> 20));
    return text;
}

}  // namespace

std::optional<DiskSpace> probeDiskSpace(const std::string &folder) {
    std::error_code error;
    const std::filesystem::space_info info = std::filesystem::space(folder, error);
    if (error) return std::nullopt;
    return DiskSpace{info.available, info.capacity};
}

std::uint64_t spaceMargin(std::uint64_t totalBytes) {
    // The cap takes over at 20 GB, where 5 % is exactly 1 GB.
    return std::min(totalBytes * kMarginPercent / 100, kMaxMargin);
}

std::string spaceProblem(const std::string &location, const SpaceProbe &probe) {
    if (!probe || location.starts_with("postgresql://") || location.starts_with("postgres://"))
        return {};
    std::filesystem::path folder = std::filesystem::path(location).parent_path();
    // A bare file name has no parent path; its disk is that of the working directory.
    if (folder.empty()) folder = ".";
    const std::optional<DiskSpace> space = probe(folder.string());
    if (!space) return {};  // a folder not there yet: opening the store says so
    const std::uint64_t margin = spaceMargin(space->totalBytes);
    if (space->freeBytes > margin) return {};
    return "would fill the disk: " + sizeText(space->freeBytes) + " free of " +
           sizeText(space->totalBytes) + ", " + sizeText(margin) + " kept free";
}

}  // namespace results
