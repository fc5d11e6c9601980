// The connection field of the main panel: what the port the panels use opens. Empty, the
// port number names the device as it always has (COMn, /dev/ttyS<n-1>, or the device mapped
// with --port); otherwise the field names it: a serial port of this computer (chosen from
// the list beside the field, which is read afresh each time it opens, or typed) or a network
// camera (udp:HOST[:PORT], tcp:HOST:PORT).
#pragma once
#include <string>

// The field's text without blanks around it; empty when the port number names the device.
std::string connectionDevice();
// Puts a name into the field (the settings file's connection), as it is.
void setConnectionDevice(const std::string &name);
// Why `name` cannot be opened ("" when it can): a network name that is malformed, a
// serial port this computer does not have, a name with blanks or control characters in it.
std::string connectionProblem(const std::string &name);
// Gives the field its list of the system's serial ports.
void installConnectionField();
