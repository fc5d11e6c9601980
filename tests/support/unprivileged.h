// Runs a piece of a test as a user the file permissions hold back: in a child process that,
// when the tests run as root, gives up root for the user nobody. The child's answer comes
// back as text.
#pragma once
#include <functional>
#include <string>

namespace support {

constexpr unsigned kNobody = 65534;

// The answer of `work`, or a text beginning with "child:" when the child failed.
std::string runUnprivileged(const std::function<std::string()> &work, int timeoutMs = 20000);

// A file at `path` that the unprivileged child may not read or write: owned by root with
// the given group and mode 0660 when the tests run as root, else mode 0000. Returns the
// name of the file's group.
std::string makeForbiddenFile(const std::string &path, const char *groupWhenRoot = "dialout");

}  // namespace support
