// Arbitrary traffic both ways through the VISCA framer and decoder, on a few links. The
// input is a run of chunks: [control][length][bytes]; control bit 0 is the direction
// (0 to the camera, 1 from it), bits 1..2 the link. Each chunk also goes to the decoder
// as it is, unframed. Checks: every decode gives text, of bounded length; what is waiting
// stays within its bound; the links are only those used.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "visca/decoder.h"
#include "visca/framer.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr std::size_t kLinks = 4;
constexpr std::size_t kLongestText = 256;

void checkDecoded(const visca::Decoded &d) {
    check(!d.text.empty() && d.text.size() < kLongestText);
    check(d.camera >= 0 && d.camera <= visca::kMaxCameraAddress);
    check(d.socket >= 0 && d.socket <= 0x0F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    visca::Decoder decoder;
    visca::Decoded decoded;
    std::array<std::array<visca::Framer, 2>, kLinks> framers;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t control = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::span<const std::uint8_t> chunk(data + at + 2, length);
        at += 2 + length;
        const auto direction =
            (control & 1) ? visca::Direction::FromCamera : visca::Direction::ToCamera;
        const int link = (control >> 1) & 3;
        framers[static_cast<std::size_t>(link)][control & 1].feed(
            chunk, [&](const visca::Message &m) {
                decoder.decode(link, direction, m, decoded);
                checkDecoded(decoded);
            });
        decoder.decode(link, direction, chunk, decoded);
        checkDecoded(decoded);
        check(decoder.pending().links() <= kLinks);
        for (int camera = 0; camera < visca::PendingInquiries::kAddresses; ++camera)
            check(decoder.pending().waiting(link, camera) <= visca::PendingInquiries::kPerCamera);
    }
    return 0;
}
