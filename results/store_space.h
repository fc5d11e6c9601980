// Room on the disk of an SQLite results store: the store is not written once the disk's free
// space is down to its margin (5 % of the disk or 1 GB, whichever is smaller), so a long run
// never fills the disk the station's system and logs live on. The recorder keeps the results
// in memory meanwhile and writes them when there is room again.
//
//   const std::string why = results::spaceProblem(location, results::probeDiskSpace);
//   if (!why.empty()) ... // "would fill the disk: 812 MB free of 9.5 GB, 486 MB kept free"
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace results {

struct DiskSpace {
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
};
// What a folder's disk holds; nothing when it cannot be asked (the folder is not there).
using SpaceProbe = std::function<std::optional<DiskSpace>(const std::string &folder)>;

// The system's answer for the disk that holds `folder`.
std::optional<DiskSpace> probeDiskSpace(const std::string &folder);
// The free space kept on a disk of `totalBytes`: 5 % of it, at most 1 GB.
std::uint64_t spaceMargin(std::uint64_t totalBytes);
// "" while the store at `location` may be written (a server's store always may); else why not.
std::string spaceProblem(const std::string &location, const SpaceProbe &probe);

}  // namespace results
