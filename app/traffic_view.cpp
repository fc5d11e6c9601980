// The traffic panel's callbacks: filters, search, following the end, clearing, export, and
// where the view is placed.
#include "app/traffic_view.h"

#include <memory>
#include <string>

#include "app/file_places.h"
#include "app/session.h"
#include "platform/ini/ini_kit.h"
#include "platform/panel_place.h"
#include "platform/ui.h"
#include "resources/traffic_panel.h"

namespace {

// These limits cut a long search or export into slices, so the window can answer between timer
// ticks.
constexpr std::size_t kSearchStep = 40000;  // rows a timer tick looks at
constexpr std::size_t kExportStep = 20000;  // rows a timer tick writes
constexpr const char *kSection = "Traffic view";

// Owns the one view; empty before installTrafficView and after removeTrafficView.
std::unique_ptr<TrafficView> &instance() {
    static std::unique_ptr<TrafficView> view;
    return view;
}

// clang-format off
struct SideName { int side; const char *name; };
// Bottom stays first: sideName falls back to the first entry and sideOf to DOCK_BOTTOM, and the
// two should agree.
constexpr SideName kSides[] = {
    {DOCK_BOTTOM, "bottom"}, {DOCK_LEFT, "left"}, {DOCK_RIGHT, "right"}, {DOCK_TOP, "top"},
};
// clang-format on

const char *sideName(int side) {
    for (const SideName &s : kSides)
        if (s.side == side) return s.name;
    return kSides[0].name;
}

// The match is exact, so an unknown or differently cased name from the view file gives the bottom.
int sideOf(const std::string &name) {
    for (const SideName &s : kSides)
        if (name == s.name) return s.side;
    return DOCK_BOTTOM;
}

void status(const TrafficView &v, const std::string &text) {
    SetTableStatusText(v.panel, TRAFFIC_ROWS, text.c_str());
}

// Commas go in from the right, so the positions still to come do not shift: 1234567 gets one at 4,
// then at 1, and reads 1,234,567. With three digits or fewer the loop does not run.
std::string withThousands(std::size_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// Rounds down, so 999 of 1000 is 99 and 100 appears only when all is done. An empty total counts
// as done, which also avoids dividing by zero.
int percent(std::size_t done, std::size_t total) {
    return total == 0 ? 100 : static_cast<int>(done * 100 / total);
}

bool busy(const TrafficView &v) {
    return v.search.state() == traffic::Search::State::Running || v.exporter.running();
}

// The timer runs and Stop can be pressed only while there is work. Call it after whatever starts
// or ends a search or an export: without the timer no further step is made.
void showBusy(const TrafficView &v) {
    const bool running = busy(v);
    SetCtrlAttribute(v.panel, TRAFFIC_STOP, ATTR_DIMMED, running ? 0 : 1);
    SetCtrlAttribute(v.panel, TRAFFIC_STEP, ATTR_ENABLED, running ? 1 : 0);
}

// Turns each choice into a mask with one bit set: camera 3 gives 1 << 3, which is 8. A choice of
// all leaves the filter's default for that field. The & keeps the shift inside the width of the
// mask.
traffic::Filter readFilter(int panel) {
    int camera = kTrafficAll, direction = kTrafficAll, kind = kTrafficAll;
    GetCtrlVal(panel, TRAFFIC_CAMERA, camera);
    GetCtrlVal(panel, TRAFFIC_DIRECTION, direction);
    GetCtrlVal(panel, TRAFFIC_KIND, kind);
    traffic::Filter f;
    if (camera != kTrafficAll) f.cameras = static_cast<std::uint16_t>(1u << (camera & 0x0F));
    if (direction != kTrafficAll) f.directions = static_cast<std::uint8_t>(1u << (direction & 1));
    if (kind != kTrafficAll) f.kinds = static_cast<std::uint16_t>(1u << (kind & 0x0F));
    return f;
}

// The store row of the operator's current row, or the end when there is none.
std::size_t currentStoreRow(TrafficView &v) {
    // The table counts shown rows, while the result is a position in the store, which stays valid
    // when the filter changes.
    long row = -1;
    GetTableCurrentRow(v.panel, TRAFFIC_ROWS, row);
    v.rows.shown.catchUp(v.rows.store);
    if (row < 0 || static_cast<std::size_t>(row) >= v.rows.shown.size()) return v.rows.store.size();
    return v.rows.shown.storeIndex(static_cast<std::size_t>(row));
}

// Keeps only tab or dock and the side: any placement other than PLACE_DOCK is written as tab, and
// floating is not kept. If the place cannot be read, the file stays as it was.
void writePlace(const TrafficView &v) {
    int placement = PLACE_TAB, side = DOCK_BOTTOM, floating = 0;
    if (GetPanelPlace(v.panel, placement, side, floating) != 0) return;
    IniText ini = Ini_New(0);
    Ini_PutString(ini, kSection, "Placement", placement == PLACE_DOCK ? "dock" : "tab");
    Ini_PutString(ini, kSection, "Dock side", sideName(side));
    Ini_WriteToFile(ini, appFilePath(kViewFileName).c_str());
    Ini_Dispose(ini);
}

void showPlacementChecks(int host, int placement) {
    const int bar = GetPanelMenuBar(host);
    SetMenuBarAttribute(bar, MENUBAR_TRAFFIC_TAB, ATTR_CHECKED, placement == PLACE_TAB);
    SetMenuBarAttribute(bar, MENUBAR_TRAFFIC_DOCK, ATTR_CHECKED, placement == PLACE_DOCK);
}

// Moves the panel and the menu's check marks together, so the menu shows the placement asked for.
void place(const TrafficView &v, int placement, int side) {
    PlacePanel(v.panel, v.host, MAIN_LOG, placement, side);
    showPlacementChecks(v.host, placement);
}

// Where the view was left, from the view file; a tab beside the log when there is none.
void placeAsRemembered(const TrafficView &v) {
    int placement = PLACE_TAB, side = DOCK_BOTTOM;
    IniText ini = Ini_New(0);
    // The defaults above stand when the file cannot be read, and each one also stands when its own
    // key gives no text.
    if (Ini_ReadFromFile(ini, appFilePath(kViewFileName).c_str()) == 0) {
        char text[32] = "";
        if (Ini_GetStringIntoBuffer(ini, kSection, "Placement", text, sizeof text) > 0)
            placement = std::string(text) == "dock" ? PLACE_DOCK : PLACE_TAB;
        if (Ini_GetStringIntoBuffer(ini, kSection, "Dock side", text, sizeof text) > 0)
            side = sideOf(text);
    }
    Ini_Dispose(ini);
    place(v, placement, side);
}

// Does nothing unless the search has ended with a result, so it may be called right after a start.
// Rows count from 0 inside and from 1 in the text: found() of 0 reads as row 1.
void finishSearch(TrafficView &v) {
    const traffic::Search &s = v.search;
    if (s.state() == traffic::Search::State::Found) {
        SetTableCurrentRow(v.panel, TRAFFIC_ROWS, static_cast<long>(s.found()));
        status(v,
               "Found in row " + withThousands(s.found() + 1) + " of " + withThousands(s.total()));
    } else if (s.state() == traffic::Search::State::NotFound) {
        status(v, "Not found in the " + withThousands(s.total()) + " rows shown");
    }
}

// Writes one slice and reports it. Both callers follow it with showBusy, which keeps the timer
// going or stops it, whether the slice failed, finished the file or left more to do.
void exportStep(TrafficView &v) {
    std::string error;
    if (!v.exporter.step(v.rows.store, kExportStep, error)) {
        status(v, error);
        MessagePopup("Export", (error + "\n").c_str());
        return;
    }
    if (v.exporter.done()) {
        status(v,
               "Exported " + withThousands(v.exporter.written()) + " rows to " + v.exporter.path());
        return;
    }
    // Progress goes by rows scanned, not written, since the filter may pass few of them: 50
    // scanned of 200 is 25% even if none matched.
    status(v, "Exporting... " + std::to_string(percent(v.exporter.scanned(), v.exporter.rows())) +
                  "% (" + withThousands(v.exporter.written()) + " rows written)");
}

}  // namespace

// Only the store grows here; the shown rows catch up when the table next asks for its row count.
// The last argument is 0 for added rows, and 1 where a filter or a clear changes the rows already
// there.
void TrafficView::take(const feed::Record &record) {
    rows.store.append(record);
    TableRowsChanged(panel, TRAFFIC_ROWS, 0);
}

TrafficView *trafficView() {
    return instance().get();
}

void installTrafficView(int mainPanel) {
    // An earlier view is saved and unsubscribed first, so there are never two of them on the feed.
    removeTrafficView();
    auto view = std::make_unique<TrafficView>();
    view->host = mainPanel;
    view->panel = LoadPanel(mainPanel, kResourceFile, PANEL_TRAFFIC);
    // The view is not yet in instance(), so after a failed load trafficView() gives nullptr and
    // the callbacks do nothing.
    if (view->panel < 0) return;
    // Moving the unique_ptr does not move the view itself, so this pointer stays good for the
    // table and the subscriptions until removeTrafficView.
    TrafficView *v = view.get();
    instance() = std::move(view);
    // An empty filter shows every row; it is set before the table can ask for any.
    v->rows.shown.setFilter(v->rows.store, {});
    SetTableSource(v->panel, TRAFFIC_ROWS, &v->rows);
    SetCtrlAttribute(v->panel, TRAFFIC_STOP, ATTR_DIMMED, 1);
    placeAsRemembered(*v);
    // Subscribed last, when the panel, the table and the filter are ready for records. The ids are
    // kept for unsubscribing.
    v->feedId = session().feed.subscribe([v](const feed::Record &r) { v->take(r); });
    v->noticeId = session().feed.notices.subscribe([v](const feed::Record &r) { v->take(r); });
}

// The order matters: the subscriptions and the table hold plain pointers into the view, so they
// are cut before it is freed. With no view installed it does nothing.
void removeTrafficView() {
    std::unique_ptr<TrafficView> &v = instance();
    if (!v) return;
    session().feed.unsubscribe(v->feedId);
    session().feed.notices.unsubscribe(v->noticeId);
    // The panel may already be gone or replaced; its place is saved and its controls are touched
    // only while it is still this view's.
    if (FindPanel(PANEL_TRAFFIC) == v->panel) {
        writePlace(*v);
        SetTableSource(v->panel, TRAFFIC_ROWS, nullptr);
        SetCtrlAttribute(v->panel, TRAFFIC_STEP, ATTR_ENABLED, 0);
    }
    v.reset();
}

int TrafficFilter(int, int, int event, void *, int, int) {
    TrafficView *v = trafficView();
    if (event != EVENT_COMMIT || !v) return 0;
    // Taken before the filter changes, because the table's row number means something else
    // afterwards.
    const std::size_t current = currentStoreRow(*v);
    // A search works on the rows shown under the old filter, so it ends here. An export may go on,
    // since its steps read the store.
    v->search.cancel();
    v->rows.shown.setFilter(v->rows.store, readFilter(v->panel));
    TableRowsChanged(v->panel, TRAFFIC_ROWS, 1);
    // Keeps the operator's place: the same row if it still passes the filter, or else the next one
    // that does.
    const std::size_t row = v->rows.shown.firstAtOrAfter(current);
    SetTableCurrentRow(v->panel, TRAFFIC_ROWS, static_cast<long>(row));
    status(*v, "");  // the count beside it tells the rows shown as they come
    showBusy(*v);
    return 0;
}

int TrafficFind(int panel, int control, int event, void *, int, int) {
    TrafficView *v = trafficView();
    if (event != EVENT_COMMIT || !v) return 0;
    std::string text;
    GetCtrlVal(panel, TRAFFIC_SEARCH, text);
    // An empty text is refused before anything is touched, so a search already running goes on.
    if (text.empty()) {
        status(*v, "Type the text to find first");
        return 0;
    }
    long current = -1;
    GetTableCurrentRow(panel, TRAFFIC_ROWS, current);
    v->rows.shown.catchUp(v->rows.store);
    // With no current row the search starts from the row count, one past the last row.
    const auto from = current < 0 ? v->rows.shown.size() : static_cast<std::size_t>(current);
    const auto way =
        control == TRAFFIC_FIND_PREVIOUS ? traffic::Search::Backward : traffic::Search::Forward;
    v->search.start(text, v->rows.shown, from, way);
    status(*v, "Searching...");
    showBusy(*v);
    // Shows the result if start() has already settled the search; otherwise the timer's steps find
    // it.
    finishSearch(*v);
    return 0;
}

int TrafficStep(int, int, int event, void *, int, int) {
    TrafficView *v = trafficView();
    if (event != EVENT_TIMER_TICK || !v) return 0;
    // One tick serves one job, the search first; a running export waits and goes on when the
    // search has ended.
    if (v->search.state() == traffic::Search::State::Running) {
        v->search.step(v->rows.store, v->rows.shown, v->rows.text, kSearchStep);
        if (v->search.state() == traffic::Search::State::Running) {
            status(*v, "Searching... " +
                           std::to_string(percent(v->search.looked(), v->search.total())) + "%");
        } else {
            finishSearch(*v);
        }
    } else if (v->exporter.running()) {
        exportStep(*v);
    }
    // Stops the timer once the last job is done.
    showBusy(*v);
    return 0;
}

int TrafficStop(int, int, int event, void *, int, int) {
    TrafficView *v = trafficView();
    if (event != EVENT_COMMIT || !v) return 0;
    // The message is chosen before the cancelling below, after which nothing would count as
    // running. When both are running, the export is the one named.
    if (v->exporter.running())
        status(*v, "Export stopped: no file was written");
    else if (busy(*v))
        status(*v, "Search stopped");
    v->search.cancel();
    v->exporter.abandon();
    showBusy(*v);
    return 0;
}

int TrafficFollow(int panel, int, int event, void *, int, int) {
    TrafficView *v = trafficView();
    if (event != EVENT_COMMIT || !v) return 0;
    v->rows.shown.catchUp(v->rows.store);
    // The cast comes before the subtraction, so an empty table gives -1, meaning no current row,
    // rather than a huge unsigned number.
    SetTableCurrentRow(panel, TRAFFIC_ROWS, static_cast<long>(v->rows.shown.size()) - 1);
    return 0;
}

int TrafficClear(int panel, int, int event, void *, int, int) {
    TrafficView *v = trafficView();
    if (event != EVENT_COMMIT || !v) return 0;
    if (v->exporter.running()) status(*v, "Export stopped: no file was written");
    // Both jobs end before the rows they work through are removed.
    v->search.cancel();
    v->exporter.abandon();
    v->rows.store.clear();
    v->rows.shown.clear();
    TableRowsChanged(panel, TRAFFIC_ROWS, 1);
    SetTableCurrentRow(panel, TRAFFIC_ROWS, -1);
    showBusy(*v);
    return 0;
}

int TrafficExport(int, int control, int event, void *, int, int) {
    TrafficView *v = trafficView();
    if (event != EVENT_COMMIT || !v) return 0;
    const bool csv = control == TRAFFIC_EXPORT_CSV;
    std::string path;
    const int chosen = FileSelectPopup(
        "", csv ? "traffic.csv" : "traffic.jsonl", csv ? "*.csv" : "*.jsonl",
        csv ? "Export CSV" : "Export JSON Lines", VAL_SAVE_BUTTON, 0, 0, 1, 1, path);
    // Leaving the dialogue without a file changes nothing, and a running search goes on.
    if (chosen == VAL_NO_FILE_SELECTED || path.empty()) return 0;
    // A search would take the timer ticks that the export needs for its later slices.
    v->search.cancel();
    v->rows.shown.catchUp(v->rows.store);
    std::string error;
    const auto format = csv ? traffic::Format::Csv : traffic::Format::JsonLines;
    // The filter as it is now goes to the exporter, so the file holds the kind of rows the table
    // shows.
    if (!v->exporter.start(path, format, v->rows.shown.filter(), v->rows.store.size(), error)) {
        status(*v, error);
        MessagePopup("Export", (error + "\n").c_str());
        return 0;
    }
    exportStep(*v);  // a small export is done at once
    showBusy(*v);
    return 0;
}

void TrafficPlacement(int, int menuItem, void *, int) {
    TrafficView *v = trafficView();
    if (!v) return;
    int placement = PLACE_TAB, side = DOCK_BOTTOM, floating = 0;
    // Read for the side, so that going from dock to tab and back returns to the same edge. If the
    // call sets nothing, the bottom is used.
    GetPanelPlace(v->panel, placement, side, floating);
    place(*v, menuItem == MENUBAR_TRAFFIC_DOCK ? PLACE_DOCK : PLACE_TAB, side);
    // Saved at once, so the choice is kept even if the program ends without removeTrafficView.
    writePlace(*v);
}
