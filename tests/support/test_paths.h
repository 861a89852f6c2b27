// Where the tests find the build's programs, the source tree and the test data.
// Kept out of every test's compile line so test objects do not depend on
// where the tree was checked out.
#pragma once

#include <string>

namespace wyn {

std::string TestBinaryDir();   // the build directory: the programs and KESTRAL.LIB
std::string TestSourceDir();   // the top of the source tree
std::string TestDataDir();     // tests/data

}  // namespace wyn
