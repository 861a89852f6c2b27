// PAK's own cases: the method names and the line for a file that is not a PAK
// archive. What every format's reader shares is in archive_directory_test.cpp.
#include "fm/archive/pak_directory.h"

#include <gtest/gtest.h>

#include "fm/archive/method_names.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(PakDirectory, MethodNamesAndTheLineForAFileThatIsNotOne) {
    EXPECT_EQ(PakMethodName(3), "Packed");
    EXPECT_EQ(PakMethodName(8), "Crunched");
    EXPECT_EQ(PakMethodName(0), "End of File");
    EXPECT_EQ(PakMethodName(11), "Distilled");
    EXPECT_EQ(PakMethodName(12), "Unknown");
    EXPECT_EQ(NotPakFileLine("C:\\X.ARC"), "  C:\\X.ARC is not a Pak file");
}

}  // namespace
}  // namespace wyn
