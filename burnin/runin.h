// The multi-machine run-in: the device check counts the cameras of the chain, and each
// tick of the run-in timer may send the next pan-tilt position to every counted camera,
// waiting for each camera's acknowledge before the next.
#pragma once
#include "protocol/command_frame.h"

extern int gs32RunIn_DevNum;            // cameras found by the last successful check, 0 until one
extern int gs32_RunInStep;              // current step: 0, then 10..16
extern int gs32_RunInStepTicks;         // handled ticks in the current step
extern unsigned char gu8TimerExecFlag;  // set while a tick is handled

constexpr const char *kTimerReentryLine =
    "\n===============  Timer is Execution !!! ===============\n";

// The link the run-in's own frames and waits go over while one lives: the main port, or
// the further link `port` (app/link_book.h). The panels keep writing to the link chosen for
// them; only the run-in's senders, its waits and its device check use this one. The
// innermost one holds.
class RunInLinkScope {
public:
    explicit RunInLinkScope(int port = 0);  // 0: the main port
    ~RunInLinkScope();
    RunInLinkScope(const RunInLinkScope &) = delete;
    RunInLinkScope &operator=(const RunInLinkScope &) = delete;

private:
    int before_;
};
// The port the run-in's frames go to and its waits read: the scope's, else the main port.
int runInPort();

// The device check on the run-in's link (above): sends the address set, waits for its
// answer and logs the count; the cameras counted, 0 when the check failed.
int RunIn_CheckChain();
int RunIn_MultiMachineCmd(int deviceCount, int kind);
int RunIn_SendCmd(int address, int kind);
void RunIn_SetPanTiltCommand(CommandFrame &frame, int address, int pollCount);
int RunIn_ReplyChk(int pollCount, int address);
