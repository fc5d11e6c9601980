/*
 * Holds one small ring buffer of inquiry rows per link and camera. asked() appends and answered()
 * takes from the front, while lookups through find() create nothing. The rows are kept as plain
 * pointers, so they must outlive the lists.
 */
#include "visca/pending.h"

namespace visca {

PendingInquiries::Fifo *PendingInquiries::find(int link, int camera) {
    if (camera < 0 || camera >= kAddresses) return nullptr;
    const auto it = links_.find(link);
    return it == links_.end() ? nullptr : &it->second[static_cast<std::size_t>(camera)];
}

const PendingInquiries::Fifo *PendingInquiries::find(int link, int camera) const {
    return const_cast<PendingInquiries *>(this)->find(link, camera);
}

void PendingInquiries::asked(int link, int camera, const InquiryRow *row) {
    if (camera < 0 || camera >= kAddresses || row == nullptr) return;
    // operator[] creates the link's lists on its first inquiry, so the checks above come first to
    // keep a refused call from leaving an empty link behind.
    Fifo &fifo = links_[link][static_cast<std::size_t>(camera)];
    if (fifo.count == kPerCamera) {
        fifo.first = (fifo.first + 1) % kPerCamera;
        --fifo.count;
        ++forgotten_;
    }
    // With first 6 and count 3 the next row goes to slot 9 % 8 = 1.
    fifo.rows[(fifo.first + fifo.count) % kPerCamera] = row;
    ++fifo.count;
}

const InquiryRow *PendingInquiries::answered(int link, int camera) {
    Fifo *fifo = find(link, camera);
    if (fifo == nullptr || fifo->count == 0) return nullptr;
    const InquiryRow *row = fifo->rows[fifo->first];
    fifo->first = (fifo->first + 1) % kPerCamera;
    --fifo->count;
    return row;
}

const InquiryRow *PendingInquiries::oldest(int link, int camera) const {
    const Fifo *fifo = find(link, camera);
    return fifo == nullptr || fifo->count == 0 ? nullptr : fifo->rows[fifo->first];
}

std::size_t PendingInquiries::waiting(int link, int camera) const {
    const Fifo *fifo = find(link, camera);
    return fifo == nullptr ? 0 : fifo->count;
}

void PendingInquiries::clearCamera(int link, int camera) {
    if (Fifo *fifo = find(link, camera)) *fifo = Fifo{};
}

void PendingInquiries::clearLink(int link) {
    links_.erase(link);
}

void PendingInquiries::clear() {
    links_.clear();
}

}  // namespace visca
