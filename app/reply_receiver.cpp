/*
 * Takes one bounded read per call from the port's input queue and passes the same bytes to three
 * consumers: the raw collector, the session's tap and, as hexadecimal text, the reply scan. The
 * reply state is global and keeps partial replies between calls.
 */
#include "app/reply_receiver.h"

#include "app/pure/reply_scan.h"
#include "app/quelvane.h"
#include "app/session.h"
#include "app/wire.h"
#include "platform/rs232.h"

unsigned char u8ReplyFlag = 0;
unsigned char u8ReplyBufIdx = 0;
unsigned char u8ReplyBuf[32] = {};
// acceptReplyText clears kReplyTextSize characters here and in return_str, so neither array may be
// smaller than that.
char read_buf[100] = {};
int end_point = 0;
char return_str[100] = {};
int correct_counter = 0;

void COMCallbackFunction(int portNumber, int eventMask, void *) {
    if (!(eventMask & LWRS_RXCHAR)) return;
    unsigned char address = deviceAddress();
    int queued = GetInQLen(portNumber);
    if (queued <= 0) return;
    if (queued > kMaxReadPerCall) queued = kMaxReadPerCall;

    unsigned char bytes[kMaxReadPerCall] = {};
    char text[3 * kMaxReadPerCall * 2] = {};
    int got = ComRd(portNumber, reinterpret_cast<char *>(bytes), queued);
    if (got < 0) {
        ShowMessage("Rs232 Get Error\n");
        got = 0;
    }
    size_t length = hexText(bytes, static_cast<size_t>(got), text);
    ReplyCollector collector{u8ReplyFlag, u8ReplyBufIdx, u8ReplyBuf};
    for (int k = 0; k < got; ++k) collectReplyByte(collector, bytes[k]);

    const std::span<const uint8_t> read{bytes, static_cast<size_t>(got)};
    const std::vector<feed::ArrivalRun> arrivals = wireArrivals(portNumber);
    if (arrivals.empty())
        session().tap.received(portNumber, read, wireTimeUs());
    else
        session().tap.received(portNumber, read, arrivals);
    // A read of 34 bytes makes 102 characters and is discarded here, though the collector and the
    // tap have already had its bytes.
    acceptReplyText({read_buf, end_point, return_str, correct_counter}, text, length, address);
}
