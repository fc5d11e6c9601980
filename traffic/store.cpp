#include "traffic/store.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace traffic {

namespace {

constexpr std::uint8_t kOverlongBit = 0x10;
constexpr std::uint8_t kTextBit = 0x20;

template <typename T>
auto findRow(const std::vector<std::pair<std::size_t, T>> &rows, std::size_t index) {
    auto it = std::lower_bound(rows.begin(), rows.end(), index,
                               [](const auto &row, std::size_t i) { return row.first < i; });
    return it != rows.end() && it->first == index ? &it->second : nullptr;
}

std::uint8_t inquiryIndex(const visca::InquiryRow *row) {
    const auto rows = visca::inquiryRows();
    if (row == nullptr || row < rows.data() || row >= rows.data() + rows.size()) return 0;
    const auto index = static_cast<std::size_t>(row - rows.data());
    return index < 255 ? static_cast<std::uint8_t>(index + 1) : 0;
}

// A too long message keeps only its start; how long it was on the line the record tells
// only in its text ("reply too long (40 bytes): ..."), which is read back here once.
std::uint32_t lineLength(const feed::Record &record) {
    constexpr std::string_view kMark = "too long (";
    const auto at = record.decoded.find(kMark);
    std::uint32_t length = 0;
    if (at != std::string_view::npos) {
        const char *first = record.decoded.data() + at + kMark.size();
        std::from_chars(first, record.decoded.data() + record.decoded.size(), length);
    }
    return std::max(length, static_cast<std::uint32_t>(record.bytes.size()));
}

const visca::InquiryRow *inquiryAt(std::uint8_t index) {
    return index == 0 ? nullptr : &visca::inquiryRows()[index - 1u];
}

}  // namespace

std::uint8_t Store::linkIndex(int link) {
    // Almost always the link of the row before.
    for (std::size_t i = links_.size(); i-- > 0;)
        if (links_[i] == link) return static_cast<std::uint8_t>(i);
    // Past the table's size, further links share its last entry.
    if (links_.size() == kMaxLinks) return static_cast<std::uint8_t>(kMaxLinks - 1);
    links_.push_back(link);
    return static_cast<std::uint8_t>(links_.size() - 1);
}

// Messages of a known kind read back from their bytes alone, as does noise (its text is its
// count); a message of kind "other" may carry a text of the publisher's own (a write cut
// short), which is then kept, as is every notice's.
bool Store::bytesTellTheText(const feed::Record &record) {
    if (record.kind == feed::Kind::Notice) return false;
    if (record.kind == feed::Kind::Noise) return true;
    if (record.kind != feed::Kind::Other || record.overlong) return true;
    checker_.pending().clear();
    checker_.decode(record.link, record.direction, record.bytes, checked_);
    return checked_.text == record.decoded;
}

void Store::append(const feed::Record &record) {
    const std::size_t slot = size_ % kChunkRows;
    if (slot == 0) {
        if (!chunks_.empty()) chunks_.back()->bytes.shrink_to_fit();  // sealed: no spare room
        chunks_.push_back(std::make_unique<Chunk>());
        chunks_.back()->bytes.reserve(kChunkRows * 4);
    }
    Chunk &chunk = *chunks_.back();
    const auto bytes = record.bytes.first(std::min(record.bytes.size(), visca::kMaxMessageBytes));
    chunk.bytes.insert(chunk.bytes.end(), bytes.begin(), bytes.end());
    PackedRow &row = chunk.rows[slot];
    row.timeUs = record.timeUs;
    row.byteEnd = static_cast<std::uint32_t>(chunk.bytes.size());
    row.key = makeKey(record.direction, record.kind, record.camera);
    const bool keepText = !bytesTellTheText(record);
    row.extra = static_cast<std::uint8_t>(
        (record.socket & 0x0F) | (record.overlong ? kOverlongBit : 0) | (keepText ? kTextBit : 0));
    if (keepText) texts_.emplace_back(size_, record.decoded);
    row.inquiry = inquiryIndex(record.inquiry);
    row.link = linkIndex(record.link);
    if (record.overlong) overlong_.emplace_back(size_, lineLength(record));
    ++size_;
    bytes_ += bytes.size();
}

void Store::clear() {
    chunks_.clear();
    links_.clear();
    overlong_.clear();
    overlong_.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
    size_ = 0;
    bytes_ = 0;
}

Row Store::row(std::size_t index) const {
    const Chunk &chunk = *chunks_[index / kChunkRows];
    const std::size_t slot = index % kChunkRows;
    const PackedRow &p = chunk.rows[slot];
    const std::uint32_t begin = slot == 0 ? 0 : chunk.rows[slot - 1].byteEnd;
    Row row;
    row.timeUs = p.timeUs;
    row.direction = (p.key & 1) != 0 ? visca::Direction::FromCamera : visca::Direction::ToCamera;
    row.kind = static_cast<feed::Kind>(keyKind(p.key));
    row.camera = keyCamera(p.key);
    row.socket = p.extra & 0x0F;
    row.overlong = (p.extra & kOverlongBit) != 0;
    row.link = links_[p.link];
    row.bytes = std::span<const std::uint8_t>(chunk.bytes).subspan(begin, p.byteEnd - begin);
    row.inquiry = inquiryAt(p.inquiry);
    row.length = row.bytes.size();
    if (row.overlong) {
        if (const std::uint32_t *length = findRow(overlong_, index)) row.length = *length;
    }
    if ((p.extra & kTextBit) != 0) row.text = findRow(texts_, index);
    return row;
}

std::size_t Store::memoryUsed() const {
    std::size_t total =
        sizeof(*this) + chunks_.capacity() * sizeof(chunks_[0]) + links_.capacity() * sizeof(int) +
        overlong_.capacity() * sizeof(overlong_[0]) + texts_.capacity() * sizeof(texts_[0]);
    for (const auto &kept : texts_)
        total += kept.second.capacity();
    for (const auto &chunk : chunks_)
        total += sizeof(Chunk) + kChunkRows * sizeof(PackedRow) + chunk->bytes.capacity();
    return total;
}

}  // namespace traffic
