// A flat hash index from names (letter case ignored) to positions, for the sections of a
// document and the items of a large section. Open addressing over one array: no allocation
// per name, so a document of 100,000 sections costs one array, not 100,000 nodes. The
// first position added for a name is the one found.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class NameIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void clear() {
        slots_.clear();
        used_ = 0;
    }

    // `nameAt(position)` gives the stored name of a position; names compare ignoring case.
    template <typename NameAt>
    std::size_t find(std::string_view name, NameAt nameAt) const {
        if (slots_.empty()) return kNone;
        const std::uint32_t hash = hashOf(name);
        for (std::size_t i = hash & mask(); slots_[i].position != 0; i = (i + 1) & mask()) {
            const Slot &s = slots_[i];
            if (s.hash == hash && same(nameAt(s.position - 1), name)) return s.position - 1;
        }
        return kNone;
    }

    // Adds `position` for `name` unless the name is already there.
    template <typename NameAt>
    void add(std::string_view name, std::size_t position, NameAt nameAt) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        const std::uint32_t hash = hashOf(name);
        std::size_t i = hash & mask();
        for (; slots_[i].position != 0; i = (i + 1) & mask()) {
            const Slot &s = slots_[i];
            if (s.hash == hash && same(nameAt(s.position - 1), name)) return;
        }
        slots_[i] = {hash, static_cast<std::uint32_t>(position + 1)};
        ++used_;
    }

    void reserve(std::size_t names) {
        while (names * 2 > slots_.size()) grow();
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = 0;  // position + 1; 0 = empty
    };

    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

    static std::uint32_t hashOf(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) h = (h ^ static_cast<unsigned char>(lower(c))) * 16777619u;
        return h;
    }

    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (lower(a[i]) != lower(b[i])) return false;
        return true;
    }

    std::size_t mask() const { return slots_.size() - 1; }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        for (const Slot &s : old) {
            if (s.position == 0) continue;
            std::size_t i = s.hash & mask();
            while (slots_[i].position != 0) i = (i + 1) & mask();
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace platform
