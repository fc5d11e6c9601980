#include "app/session.h"

#include "app/wire.h"

void Session::reset() {
    feed.clear();
    lines.clear();
    tap.reset();
    showLinesInMessageLog(lines);
}

Session &session() {
    static Session instance;
    return instance;
}
