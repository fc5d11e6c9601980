// What the shell holds beyond the globals it has always published: the feed of every
// message that crosses a link, for the message log, the traffic view and whatever else
// subscribes. One object; reset() starts it afresh (each start of the window, each test).
#pragma once
#include "feed/feed.h"
#include "feed/line.h"
#include "feed/tap.h"
#include "app/link_book.h"

#include <string>

// A run that has the line to itself: while `holder` is set, the senders' frames are refused
// (not written, not traced) and the log says why; the holder writes with `holderWriting` set.
struct LineHold {
    std::string holder;  // "the project run"
    bool holderWriting = false;
    bool held() const { return !holder.empty() && !holderWriting; }
    // Takes the line for `who`; false when another run has it.
    bool take(const std::string &who) {
        if (!holder.empty() && holder != who) return false;
        holder = who;
        return true;
    }
    // Gives the line back, when `who` has it.
    void release(const std::string &who) {
        if (holder == who) *this = {};
    }
};

struct Session {
    feed::Feed feed;  // a record for every message written or received
    LineHold lineHold;
    LinkBook links;  // the links open beside the main port, and the one the panels use
    feed::Lines lines;  // the reads and the senders' traces, as the message log shows them
    feed::Tap tap{feed, lines};

    Session() { reset(); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    // Forgets every subscriber and what the tap held; the message log subscribes again.
    void reset();
};

Session &session();
