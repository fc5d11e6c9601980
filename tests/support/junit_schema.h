// JUnit reports checked the way a strict reader checks them: xmllint against the schema in
// tests/support/data (the structure of the Jenkins xUnit plugin's JUnit schema).
#pragma once
#include <string>

namespace support {

// Whether xmllint is there to check with.
bool junitCheckerAvailable();
// What xmllint says is wrong with `xml` against the schema; "" when it is valid.
std::string junitSchemaProblems(const std::string &xml);
// The same, "" where xmllint is not installed (a report test that checks more than this).
std::string junitProblemsWhereCheckable(const std::string &xml);

}  // namespace support
