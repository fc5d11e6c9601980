// A run of three cameras with something of everything a tally holds, for the store tests.
#pragma once

#include <string>
#include <vector>

#include "results/store.h"

namespace results_test {

// Rules under which nothing the operator chooses fails a camera.
inline results::VerdictRules lenient() {
    results::VerdictRules rules;
    rules.failOnFirstError = false;
    rules.maxTimeoutsPerThousand = -1;
    rules.failOnWrongAddress = false;
    rules.failOnUnconfirmedMove = false;
    rules.failOnMissingAck = false;
    rules.failOnGarbage = false;
    return rules;
}

inline std::vector<results::Tally> sampleCameras(int minutes = 3) {
    results::VerdictRules strict;
    results::VerdictRules lenient;
    lenient.failOnFirstError = false;
    lenient.maxTimeoutsPerThousand = 7;
    lenient.failOnGarbage = false;
    std::vector<results::Tally> cameras;
    cameras.emplace_back(results::Unit{"/dev/ttyUSB0", 1, "00 20 04 51 02", "00 01"}, strict);
    cameras.emplace_back(results::Unit{"/dev/ttyUSB0", 2, "", ""}, lenient);
    cameras.emplace_back(results::Unit{"udp:127.0.0.1:52381", 1, "", "ab cd"}, strict);
    const std::int64_t minute = results::Tally::kMinuteUs;
    for (int m = 0; m < minutes; ++m) {
        for (int i = 0; i < 50; ++i) {
            const std::int64_t now = m * minute + i * 1'000'000;
            for (auto &camera : cameras) {
                camera.sent(now);
                camera.acknowledged(now + 2000, 2000 + i * 37 + m * 100);
                camera.completed(now + 90'000, 90'000 + i * 1000);
            }
        }
    }
    // The failures come in the last minute, after its 50 commands.
    const std::int64_t last = (minutes - 1) * minute;
    cameras[0].errorReply(last + 55'000'000, 0x41,
                          "sent 81 01 04 07 02 FF; got 90 61 41 FF (Not executable)");
    cameras[1].errorReply(last + 50'000'000, 0x02,
                          "got 90 60 02 FF (Syntax error) \"quoted\" 'single' ×6.2");
    cameras[1].timedOut(last + 51'000'000, std::string("no reply\0 in 200 ms", 19));
    cameras[1].garbage(last + 52'000'000, "bytes 12 34 without a header");
    cameras[2].moveChecked(last + 53'000'000, true, "");
    cameras[2].wrongAddress(last + 53'500'000, "got A0 41 FF from camera 2");
    cameras[2].missingAck(last + 53'600'000, "completion 90 51 FF without its acknowledge");
    cameras[2].moveChecked(last + 54'000'000, false, "asked 0x1000, at 0x0FF0");
    return cameras;
}

inline results::RunInfo sampleInfo() {
    results::RunInfo info;
    info.kind = "run-in";
    info.started = "2026-12-15T11:58:03Z";
    info.endCondition = "72 h";
    info.rules = results::VerdictRules{}.describe();
    return info;
}

}  // namespace results_test
