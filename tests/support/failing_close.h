// A close() that fails, for the tests of what a failed close reports. While armed,
// the close of a descriptor open on a file whose path ends in the given text closes
// it and then answers -1 with EIO, as a file system does that could not write back
// what it held. The test executable's close() stands in for the C library's, so
// every close of the process goes through it; unarmed it is the plain close.
#pragma once

#include <string>

namespace sonavel_test {

void failClosesOf(const std::string& pathEnd);
void stopFailingCloses();
// Closes that failed since the last failClosesOf.
int failedCloses();

}  // namespace sonavel_test
