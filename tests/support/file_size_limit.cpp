/*
 * Reports whether the test process runs with effective user ID zero.
 */
#include "support/file_size_limit.h"

#include <unistd.h>

namespace wyn::test {

bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace wyn::test
