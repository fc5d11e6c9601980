// The iris of the selected camera through its NVP2400 image-processor registers:
//   8x 99 AB 0r 0r 0r 0r 0v 0v FF   writes byte v into register r (nibbles, MSB first)
// A 16-bit iris value goes into a register pair, upper byte first:
//   set iris value   0x562 / 0x563   SetNVP2400Command
//   sweep test       0x5C2 / 0x5C3   SetNVP2400Command2
// Each sweep is recorded (burnin/panel_runs.h), with the writes of each value counted for
// that value; it ends finished after its cycles, stopped when stopped, quit or the port
// is lost for good. A sweep started inside a sweep goes on in the outer one's run.
#include "burnin/iris_test.h"

#include <cstdint>

#include "app/quelvane.h"
#include "burnin/panel_runs.h"
#include "burnin/port_pause.h"
#include "platform/ui.h"
#include "platform/util.h"
#include "protocol/command_frame.h"
#include "resources/iris_panel.h"
#include "visca/nibbles.h"

int StopIrisTest = 0;

namespace {

constexpr int kLowest = 0;
constexpr int kHighest = 0x3FF;
constexpr int kStep = 0x100;
constexpr int kCycles = 100;
constexpr double kRampPause = 0.5;
constexpr uint8_t kRegisterWrite = 0xAB;
constexpr int kRegisterWriteLength = 10;
constexpr burnin::PanelTest kSweepRun = burnin::PanelTest::IrisSweep;

int sweepsUnderWay = 0;  // a sweep started inside another counts 2

struct RegisterPair {
    uint16_t upper;  // the lower byte's register follows it
    void (*send)(const CommandFrame &frame);
};

void sendByCopy(const CommandFrame &frame) {
    SetNVP2400Command(frame);
}

// clang-format off
constexpr RegisterPair kSetIris{0x562, sendByCopy};
constexpr RegisterPair kSweep  {0x5C2, SetNVP2400Command2};
// clang-format on

CommandFrame registerWrite(uint8_t address, uint16_t reg, uint8_t value) {
    CommandFrame f;
    f.address = address;
    f.data[0] = kRegisterWrite;
    visca::putNibbles(reg, 4, f.data + 1);
    visca::putNibbles(value, 2, f.data + 5);
    f.length = kRegisterWriteLength;
    return f;
}

void writePair(const RegisterPair &pair, uint8_t address, uint16_t value) {
    pair.send(registerWrite(address, pair.upper, static_cast<uint8_t>(value >> 8)));
    pair.send(registerWrite(address, static_cast<uint16_t>(pair.upper + 1),
                            static_cast<uint8_t>(value & 0xFF)));
}

bool stopRequested() {
    return StopIrisTest != 0;
}

// Whether the sweep goes on after a ramp: a lost port that did not come back, or a quit,
// ends it at once (quitting closes the port: nothing more may go to it); a stop seen in a
// ramp ends it at the end of the cycle.
enum class RampEnd { Done, Stopped, Ended };

// One ramp from `first` in steps of `step` within 0..0x3FF. The stop flag is looked at
// after each value's writes; events (a stop commit among them) get through only after
// a value whose writes did not see the flag. Before each value the sweep pauses while
// the port is lost.
RampEnd ramp(uint8_t address, int first, int step) {
    for (int v = first; v >= kLowest && v <= kHighest; v += step) {
        if (platform::quitRequested()) return RampEnd::Ended;
        if (!burnin::carryOnAfterLoss("iris test", stopRequested)) return RampEnd::Ended;
        if (burnin::RunInRun *run = burnin::activePanelRun(kSweepRun)) run->stepWrites(v);
        {
            burnin::PanelSending sending(kSweepRun);
            writePair(kSweep, address, static_cast<uint16_t>(v));
        }
        burnin::panelRunProgress(kSweepRun);
        if (StopIrisTest) return RampEnd::Stopped;
        ProcessSystemEvents();
    }
    return RampEnd::Done;
}

}  // namespace

int IRIS_DATA_Callback(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    uint8_t address = deviceAddress();
    if (!portConnected()) return 0;
    int value = 0;
    GetCtrlVal(panel, IRIS_VALUE, value);
    writePair(kSetIris, address, static_cast<uint16_t>(value & 0xFFFF));
    return 0;
}

// Holds the user-interface thread for the whole test; a second start commit at one of
// its event-processing points runs a complete test of its own inside this one.
int IRIS_TEST(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    StopIrisTest = 0;
    uint8_t address = deviceAddress();
    burnin::EndCondition end;
    end.kind = burnin::EndCondition::Kind::Cycles;
    end.cycles = kCycles;
    burnin::RunInRun &run = burnin::beginPanelRun(kSweepRun, end);
    ++sweepsUnderWay;
    int left = kCycles;
    while (left > 0) {
        SetCtrlVal(panel, IRIS_CYCLE, kCycles - left + 1);
        if (ramp(address, kLowest, kStep) == RampEnd::Ended) break;
        Delay(kRampPause);
        if (ramp(address, kHighest, -kStep) == RampEnd::Ended) break;
        --left;
        if (burnin::activePanelRun(kSweepRun) == &run) run.cycleDone();
        Delay(kRampPause);
        if (StopIrisTest || platform::quitRequested()) break;
    }
    if (--sweepsUnderWay == 0)
        burnin::endPanelRun(kSweepRun,
                            left == 0 ? results::RunState::Finished : results::RunState::Stopped);
    return 0;
}

int IRIS_TEST_STOP(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT) return 0;
    StopIrisTest = 1;
    return 0;
}
