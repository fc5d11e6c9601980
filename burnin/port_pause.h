// The automated tests' pause while the port is lost: instead of writing into a port that
// has gone away, a test waits (the window stays responsive) until the port is back.
#pragma once
#include <functional>

namespace burnin {

// When the port is lost and watched for its return, logs
//   "\n Port lost: <what> paused until it is back \n"
// and processes events in slices of 0.1 s until the port is open again, then logs
//   "\n Port back: <what> resumed \n"                  and returns true;
// or until the watch gives up (the operator switched the port off) or `stop` holds,
//   "\n Port not back: <what> pause ended \n"          and returns false;
// or until quit is pressed: returns false, nothing logged.
// With the port open, or closed and not watched, returns true at once.
bool carryOnAfterLoss(const char *what, bool (*stop)() = nullptr);

// True while a test is in that pause (the run-in timer's ticks are then swallowed
// without a line each).
bool pausedForLostPort();

// Tests replace the question "is the lost port watched for its return?";
// nullptr restores the serial link's answer.
void setPortWatch(std::function<bool()> awaitingReturn);

}  // namespace burnin
