/*
 * Describes the run-in page as constant data, from the device check down to the result pictures.
 * Two timers drive it, both enabled from the start: one steps the machine, the other refreshes the
 * results once a second. The settings of a recorded run, its end and its verdict rules, all report
 * to one callback, while starting, stopping and resuming have one each. The results table and the
 * two pictures belong together, since the row chosen in the table decides whose latencies and
 * failures are drawn.
 */
#include "resources/runin_panel.h"

#include "resources/control_kit.h"
#include "resources/panels.h"

namespace resources {

namespace {

// Indexes kGroups, so an entry added to one list needs its partner at the same place in the other.
// The first three groups share row 0, in columns 0 to 2; the results and the pictures each span
// all three columns in the rows below.
enum Group { G_RUNIN, G_RUN, G_RULES, G_RESULTS, G_PICTURES };

// clang-format off
constexpr platform::GroupDesc kGroups[] = {
    {"Multi-machine run-in", 0, 0, 1, 1, 3},
    {"Recorded run",         0, 1, 1, 1, 4},
    {"Verdict rules",        0, 2, 1, 1, 2},
    {"",                     1, 0, 1, 3, 1, 3},  // the results and their pictures share
    {"",                     2, 0, 1, 3, 2, 2, true},  // the rest of the page, the bar
                                                      // between them dragged
};

// The item chosen here decides which limit counts: the duration, the number of cycles or neither
// of them.
constexpr RingItem kEnds[] = {
    {"After a duration", kRunInEndDuration}, {"After a number of cycles", kRunInEndCycles},
    {"When stopped", kRunInEndStopped},
};

// The unit gives the duration number its meaning: 72 is three days in hours, but 72 minutes or 72
// days with another item.
constexpr RingItem kUnits[] = {
    {"minutes", kRunInMinutes}, {"hours", kRunInHours}, {"days", kRunInDays},
};

// Defaults that depend on each other: the end ring starts at the duration, so Cycles starts dimmed
// while Duration and Unit are open, and 72 with hours makes a three-day run. A change to one of
// these calls for a look at the others. Stop and Resume start dimmed because neither a run in
// progress nor an interrupted one is known when the table is built. Cameras counted and Run-in
// step are dimmed because they only display values, up to 7 cameras and step 16.
const ControlDesc kControls[] = {
    button(RUNIN_CHECK, "check", "Check devices", RunIn_ChkDevicesButton, G_RUNIN,
           "Sends the address set 88 30 01 FF and counts the cameras on the chain (1..7) "
           "from its answer; the run-in then moves cameras 1..n through their pan-tilt "
           "positions and logs every command not acknowledged in time or by the wrong camera"),
    timer(RUNIN_TIMER,  "timer", "Run-in step timer", RunIn_Timer_CB, kRunInTickMs, true),
    dimmed(numeric(RUNIN_COUNT, "count", "Cameras counted", nullptr, G_RUNIN, 0, 7, 0,
                   NumFormat::Decimal, "Cameras driven by the run-in (decimal, 0..7; 0 until a check succeeds)")),
    dimmed(numeric(RUNIN_STEP, "step", "Run-in step", nullptr, G_RUNIN, 0, 16, 0,
                   NumFormat::Decimal, "Step of the run-in cycle (decimal, 0..16): 0 at start, 10 the centre position, then 11..16 for ever")),
    toggle(RUNIN_EVERY_LINK, "everylink", "Every open link", RunIn_RunSettings, G_RUNIN, 0,
           "Also drives the cameras of every link opened beside the main port (network "
           "cameras, further chains): each link gets its own device check at the start, and "
           "each step moves the main port's cameras, then each link's in turn"),
    button(RUNIN_START, "start", "Start run", RunIn_StartRun, G_RUN,
           "Checks the devices, asks each camera for its version and ID, then drives them "
           "from step 0 with every command's outcome counted until the run ends"),
    dimmed(button(RUNIN_STOP, "stop", "Stop run", RunIn_StopRun, G_RUN,
                  "Ends the run now: the cameras stop and the verdicts stand as they are")),
    dimmed(button(RUNIN_RESUME, "resume", "Resume run", RunIn_ResumeRun, G_RUN,
                  "Goes on with the run the results store holds as interrupted (shown in the "
                  "table after a start that found one): its counts, time and cycles go on")),
    ring(RUNIN_END, "end", "Run ends", RunIn_RunSettings, G_RUN, kEnds, kRunInEndDuration,
         "After the duration on the run's clock (a lost port does not count), after the "
         "number of whole cycles of steps 11..16, or only when stopped"),
    numeric(RUNIN_DURATION, "duration", "Duration", RunIn_RunSettings, G_RUN, 1, 99999, 72,
            NumFormat::Decimal, "How long the run lasts, in the unit beside (decimal, 1..99999)"),
    ring(RUNIN_DURATION_UNIT, "unit", "Unit", RunIn_RunSettings, G_RUN, kUnits, kRunInHours,
         "Minutes, hours or days"),
    dimmed(numeric(RUNIN_CYCLES, "cycles", "Cycles", RunIn_RunSettings, G_RUN, 1, 9999999,
                   1000, NumFormat::Decimal, "Whole cycles of steps 11..16 the run lasts (decimal, 1..9999999)")),
    button(RUNIN_REPORT, "report", "Write reports", RunIn_WriteReports, G_RUN,
           "Writes the JUnit XML and CSV reports of the current or last run (also written "
           "at the end of every run)"),
    toggle(RUNIN_FAIL_ERROR, "failerror", "Fail at the first error reply", RunIn_RunSettings,
           G_RULES, 1, "A camera that refuses one command (y0 6z ee FF) fails"),
    numeric(RUNIN_MAX_TIMEOUTS, "maxtimeouts", "Time-outs allowed per 1,000", RunIn_RunSettings,
            G_RULES, 0, 1000, 0, NumFormat::Decimal,
            "A camera fails at more time-outs than this per 1,000 of the commands sent so far, or "
            "in any 1,000 in a row; one that acknowledges nothing fails at any value (decimal, "
            "0..1000)"),
    toggle(RUNIN_FAIL_WRONG, "failwrong", "Fail at a reply from another address",
           RunIn_RunSettings, G_RULES, 1,
           "A camera whose command is answered with another camera's header fails"),
    [] { ControlDesc c = button(RUNIN_RESULTS, "results", "Per-camera results", RunIn_ResultsRow, G_RESULTS,
                                "One row per camera: commands sent and their outcomes, "
                                "latencies in ms, verdict and the first failure; under it the "
                                "run's state and the verdict rules in force");
         // Turns the button into a table on the spot, inside the array's initializer. The callback
         // given to button() stays in place and so becomes the one for the table's rows.
         c.kind = CtrlKind::Table; return c; }(),
    picture(RUNIN_LATENCY_PICTURE, "latency", "Acknowledge latency over time", RunIn_Pictures,
            G_PICTURES, "The camera chosen in the table: the median and the max acknowledge "
            "latency of each minute of the run, in ms"),
    picture(RUNIN_FAILURES_PICTURE, "failures", "Failures over time", RunIn_Pictures,
            G_PICTURES, "The camera chosen in the table: its failures (time-outs, error "
            "replies, wrong address, missing acknowledges, garbage) in each minute of the run"),
    timer(RUNIN_REFRESH, "refresh", "Results refresh", RunIn_Refresh, 1000, true),
};
// clang-format on

}  // namespace

// Ties the controls to the groups their numbers refer to; a control moved to another panel would
// need a group number from that panel's list.
const platform::PanelDesc kRunInPanel{PANEL_RUNIN, "runin", "Run-in", kControls, kGroups};

}  // namespace resources
