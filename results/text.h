// Text made safe for the files the reports write: XML and HTML (escaped, characters XML
// cannot carry removed), CSV cells (RFC 4180 quoting, no formula a spreadsheet would run)
// and numbers that read the same in every locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace results {

// Valid UTF-8 with the characters XML 1.0 cannot carry removed (control characters other
// than tab, line feed and carriage return; DEL; C1 controls; U+FFFE, U+FFFF). A byte that
// is not UTF-8 becomes U+FFFD, so a camera's garbage still shows where it was.
std::string xmlClean(std::string_view text);
// Cleaned and escaped for element content: & < > become entities.
std::string xmlText(std::string_view text);
// Cleaned and escaped for a double-quoted attribute: also " ' and tab, line feed and
// carriage return as character references, so the value survives attribute normalisation.
std::string xmlAttribute(std::string_view text);

// One CSV cell: quoted when it holds a comma, quote, line break or could be taken for a
// formula; a cell a spreadsheet would run (= + @ tab or carriage return first, or - first
// and not a plain number) is quoted and starts with an apostrophe.
std::string csvCell(std::string_view text);

// "12.345" with `decimals` places, a point whatever the locale.
std::string fixed(double value, int decimals = 3);

}  // namespace results
