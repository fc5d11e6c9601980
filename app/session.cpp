/*
 * Builds the one Session on first use and empties each of its parts on reset.
 */
#include "app/session.h"

#include "app/wire.h"

void Session::reset() {
    feed.clear();
    lines.clear();
    tap.reset();
    lineHold = {};
    links.clear();
    // The constructor also runs this, inside the first call of session(), so lines is handed over
    // and session() must not be called from here.
    showLinesInMessageLog(lines);
}

Session &session() {
    static Session instance;
    return instance;
}
