// The iris panel's state: the stop request of the sweep test.
#pragma once

extern int StopIrisTest;  // 1 after the stop control until the next start
