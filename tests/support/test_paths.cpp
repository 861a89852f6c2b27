/*
 * Returns the three paths built in at compile time as WYN_BINARY_DIR, WYN_SOURCE_DIR and
 * WYN_TEST_DATA.
 */
#include "support/test_paths.h"

namespace wyn {

std::string TestBinaryDir() { return WYN_BINARY_DIR; }
std::string TestSourceDir() { return WYN_SOURCE_DIR; }
std::string TestDataDir() { return WYN_TEST_DATA; }

}  // namespace wyn
