// What the shell holds beyond the globals it has always published: the feed of every
// message that crosses a link, for the message log, the traffic view and whatever else
// subscribes. One object; reset() starts it afresh (each start of the window, each test).
#pragma once
#include "feed/feed.h"

struct Session {
    feed::Feed feed;

    void reset();
};

Session &session();
