// The traffic view: the feed's records kept in a packed store and shown in the table of
// the traffic panel, beside the message log, where the operator last chose to have it.
#pragma once
#include <cstddef>

#include "feed/record.h"
#include "platform/row_source.h"
#include "traffic/export.h"
#include "traffic/search.h"
#include "traffic/store.h"

// The program's own file that remembers where the traffic view is shown (beside setup.ini).
constexpr const char *kViewFileName = "view.ini";

// The rows of the view as the table reads them.
class TrafficRows : public platform::RowSource {
public:
    std::span<const platform::TableColumn> columns() const override;
    std::size_t rowCount() override;
    void rowCells(std::size_t row, std::vector<std::string> &cells) override;
    platform::RowTone rowTone(std::size_t row) override;

    traffic::Store store;
    traffic::ShownRows shown;
    traffic::RowText text;
};

struct TrafficView {
    int panel = 0;   // the traffic panel
    int host = 0;    // the main panel
    int feedId = 0;  // the subscription to the feed
    int noticeId = 0;  // and to the links' notices
    TrafficRows rows;
    traffic::Search search;
    traffic::Export exporter;

    void take(const feed::Record &record);
};

// Loads the traffic panel into the main panel, shows it where it was last left and
// subscribes it to the shell's feed.
void installTrafficView(int mainPanel);
// Remembers where the view is, unsubscribes it and forgets its rows (the panel goes with
// the main panel).
void removeTrafficView();
TrafficView *trafficView();  // nullptr while none is installed
