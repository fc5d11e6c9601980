// What the traffic table shows of each row, and in which tone.
#include "app/traffic_view.h"

#include "app/link_book.h"

namespace {

// clang-format off
constexpr platform::TableColumn kColumns[] = {
    {"Time",      26},
    {"Direction",  9},
    {"Link",      22},  // "udp:192.168.100.200" whole
    {"Camera",     6},
    {"Kind",      11},
    {"Hex",       47},  // a whole 16-byte message
    {"Meaning",    0},
};

// Indexed by feed::Kind.
constexpr platform::RowTone kTones[feed::kKindCount] = {
    platform::RowTone::Blue,     // command
    platform::RowTone::Purple,   // inquiry
    platform::RowTone::Plain,    // address set
    platform::RowTone::Grey,     // acknowledge
    platform::RowTone::Green,    // completion
    platform::RowTone::Teal,     // answer
    platform::RowTone::Alert,    // error
    platform::RowTone::Warning,  // other
    platform::RowTone::Alert,    // notice
    platform::RowTone::Warning,  // noise
};
// clang-format on

}  // namespace

std::span<const platform::TableColumn> TrafficRows::columns() const {
    return kColumns;
}

std::size_t TrafficRows::rowCount() {
    shown.catchUp(store);
    return shown.size();
}

void TrafficRows::rowCells(std::size_t row, std::vector<std::string> &cells) {
    cells.resize(std::size(kColumns));
    for (std::string &cell : cells)
        cell.clear();
    if (row >= shown.size()) return;
    const traffic::Row r = store.row(shown.storeIndex(row));
    text.appendTime(cells[0], r, traffic::TimeText::Style::Shown);
    cells[1] = traffic::directionName(r.direction);
    cells[2] = linkName(r.link);
    text.appendCamera(cells[3], r);
    cells[4] = feed::kindName(r.kind);
    text.appendHex(cells[5], r);
    cells[6] = text.meaning(r);
}

platform::RowTone TrafficRows::rowTone(std::size_t row) {
    if (row >= shown.size()) return platform::RowTone::Plain;
    const int kind = traffic::keyKind(store.key(shown.storeIndex(row)));
    return kTones[kind];
}
