// Hexadecimal text: two characters make one byte, as typed in the raw command box.
#pragma once
#include <cstdint>

// Value of one hexadecimal digit, 0 for any character that is not one.
int hexDigitValue(char c);

// (value of high) * 16 + (value of low); upper and lower case may be mixed.
uint8_t combine(char high, char low);
