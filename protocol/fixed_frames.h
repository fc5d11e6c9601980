// The chain commands with fixed frames, sent to the camera selected on the main panel:
//   address set      88 30 01 FF          broadcast, no device address
//   clear buffer     8x 01 00 01 FF       interface clear of the selected camera
//   command cancel   8x 2s FF             cancel of socket s
// Their traces give the bytes in one line, two blanks apart.
#pragma once

namespace protocol {
class Link;
}

// The address-set broadcast 88 30 01 FF with its log trace, for the device check too.
void sendAddressSet();
// The same broadcast on the chain of `link` (a device check of one link).
void sendAddressSet(protocol::Link &link);
// The interface clear of the selected camera (also sent with the port closed, by stop).
void sendInterfaceClear();
// The cancel of socket `socket` (1 or 2) of the selected camera.
void sendCommandCancel(int socket);
