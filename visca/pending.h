// What was asked and not yet answered, per link and camera: a first-in first-out list of
// inquiries, because a camera answers its inquiries in the order they were asked. Each
// list holds a bounded number; asking more forgets the oldest, so a storm of unanswered
// inquiries never grows memory.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "visca/inquiries.h"

namespace visca {

class PendingInquiries {
public:
    static constexpr std::size_t kPerCamera = 8;
    static constexpr int kAddresses = 16;  // header nibbles 0..15

    void asked(int link, int camera, const InquiryRow *row);
    // The oldest inquiry of this camera not yet answered, taken off the list; nullptr
    // when nothing is waiting.
    const InquiryRow *answered(int link, int camera);
    // The oldest waiting inquiry, left on the list.
    const InquiryRow *oldest(int link, int camera) const;
    std::size_t waiting(int link, int camera) const;

    void clearCamera(int link, int camera);  // after an interface clear, for instance
    void clearLink(int link);                // the link closed
    void clear();

    std::size_t links() const { return links_.size(); }
    std::uint64_t forgotten() const { return forgotten_; }  // dropped by the bound

private:
    struct Fifo {
        std::array<const InquiryRow *, kPerCamera> rows{};
        std::size_t first = 0;
        std::size_t count = 0;
    };
    using Cameras = std::array<Fifo, kAddresses>;

    Fifo *find(int link, int camera);
    const Fifo *find(int link, int camera) const;

    std::map<int, Cameras> links_;
    std::uint64_t forgotten_ = 0;
};

}  // namespace visca
