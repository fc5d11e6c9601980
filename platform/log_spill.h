// Where the message log puts its older text: a temporary file without a name (made in the
// system's temporary folder and unlinked at once), so it goes with the program however the
// program ends, and nothing of it is left for anyone to find.
//
//   platform::SpillFile file;
//   std::string why;
//   if (file.open(folder, why) && file.write(data, n, at, why)) ... file.read(out, n, at);
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class SpillFile {
public:
    SpillFile() = default;
    ~SpillFile();
    SpillFile(const SpillFile &) = delete;
    SpillFile &operator=(const SpillFile &) = delete;

    // Opens a new file in `folder` ("": the system's temporary folder); false and why not.
    bool open(const std::string &folder, std::string &why);
    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `data` at `offset`; false and why not (a full disk, a size limit).
    bool write(const void *data, std::size_t size, std::uint64_t offset, std::string &why);
    // Reads `size` bytes at `offset`; false when they cannot all be read.
    bool read(void *data, std::size_t size, std::uint64_t offset) const;
    void truncate();  // back to empty, still open
    void close();

private:
    int fd_ = -1;
};

}  // namespace platform
