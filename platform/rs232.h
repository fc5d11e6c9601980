// Serial ports by number, with the operations the camera code has always called.
// Port n is COMn on Windows and /dev/ttyS<n-1> on Linux unless mapped to another device
// (--port n=DEVICE on the command line) or to an in-process line.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/transport.h"

constexpr int LWRS_RXCHAR = 1;

using ComCallbackPtr = void (*)(int portNumber, int eventMask, void *callbackData);

int OpenComConfig(int portNumber, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int portNumber);
int SetComTime(int portNumber, double timeoutSeconds);
int SetXMode(int portNumber, int mode);
int SetCTSMode(int portNumber, int mode);
int InstallComCallback(int portNumber, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void *callbackData);
int GetInQLen(int portNumber);
int ComRd(int portNumber, char *buffer, int count);
int ComWrt(int portNumber, const char *buffer, int count);
int FlushInQ(int portNumber);
int FlushOutQ(int portNumber);

namespace platform {

void mapPortToDevice(int portNumber, const std::string &device);
void mapPortToLine(int portNumber, std::shared_ptr<InProcessLine> line);
void clearPortMap();
// The device of a port: the one it opened while it is open, else the one it would open.
std::string portDevice(int portNumber);
// Parses "N=DEVICE"; false when it is not of that form.
bool parsePortMapping(const std::string &text, int &portNumber, std::string &device);

// Told (from the event loop, after the port was closed) when an open port's device
// went away.
void setPortLostHandler(std::function<void(int portNumber, const std::string &why)> handler);
// Told (from the event loop) what a network port has to say: bad datagrams, resends,
// reconnections.
void setPortNoticeHandler(std::function<void(int portNumber, const std::string &text)> handler);
// When the bytes of the port's last ComRd came in, oldest first, on the line's clock
// (lineClockUs): stamped as the device handed them over.
std::vector<Arrival> lastReadArrivals(int portNumber);
// Now on the port's line's clock: the steady clock (platform::steadyUs), or the clock of a
// line that has its own (a simulated chain on a virtual clock).
std::int64_t lineClockUs(int portNumber);
// Rests `seconds` as Delay does (no events are processed), while the open lines that are read
// by the program's own thread take in and stamp what arrives meanwhile.
void restWatchingLines(double seconds);
// How long a network port waits for a reply before it sends a message once more.
void setNetworkReplyTimeout(int milliseconds);

}  // namespace platform
