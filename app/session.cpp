#include "app/session.h"

void Session::reset() {
    feed.clear();
}

Session &session() {
    static Session instance;
    return instance;
}
