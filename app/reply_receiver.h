// The one reader of the serial port: hands every read to the feed (the message log shows
// it, and each message it completes becomes a record), feeds the raw reply collector and
// recognises the selected camera's replies.
#pragma once

// Reply state (all zero at start).
extern unsigned char u8ReplyFlag;    // raw collector armed (1) or finished (0)
extern unsigned char u8ReplyBufIdx;  // bytes stored for the message being collected
extern unsigned char u8ReplyBuf[32];
extern char read_buf[100];  // reply text not yet recognised
extern int end_point;       // characters in read_buf
extern char return_str[100];  // text of the last recognised reply (no terminator added)
extern int correct_counter;   // replies recognised since start

constexpr int kMaxReadPerCall = 512;

// The receive callback, also called directly as a poll with the open port, event mask 1.
void COMCallbackFunction(int portNumber, int eventMask, void *callbackData);
