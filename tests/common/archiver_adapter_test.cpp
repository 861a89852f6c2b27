// The DOS archivers' names of the default configuration run the adapter beside the
// programs, in a command line and in a run without a shell alike.
#include "common/archiver_adapter.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct AdapterFixture {
    test::TempDir tmp;
    std::unique_ptr<Dos> dos;
    std::string bin = tmp / "bin";
    AdapterFixture() {
        tmp.MakeDir("c");
        tmp.MakeDir("bin");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}, {'B', tmp / "bin"}}, tmp / "c");
    }
    void InstallAdapter() const {
        tmp.WriteFile("bin/wynarc", "#!/bin/sh\necho adapter \"$@\"\n");
        chmod((tmp / "bin/wynarc").c_str(), 0755);
    }
};

TEST(ArchiverAdapter, DosArchiverNamesRunTheAdapter) {
    AdapterFixture f;
    const std::string& bin = f.bin;
    // No adapter beside the programs (nor in their private folder): the names stay as typed.
    EXPECT_EQ(TranslateCommand(*f.dos, "pkzip C:\\A.ZIP", bin, ArchiverStandIn(bin)),
              "pkzip " + f.tmp.path() + "/c/A.ZIP");
    f.InstallAdapter();
    struct Case {
        std::string dos, host;
    };
    const std::vector<Case> cases = {
        {"pkzip C:\\NEW.ZIP @/run/l", bin + "/wynarc pkzip " + f.tmp.path() + "/c/NEW.ZIP @/run/l"},
        {"PKZIP.EXE -m x.zip", bin + "/wynarc pkzip -m x.zip"},
        {"PkUnZip -d a.zip", bin + "/wynarc pkunzip -d a.zip"},
        {"pkpak -d a.arc", bin + "/wynarc pkpak -d a.arc"},
        {"PKUNPAK.exe a.arc", bin + "/wynarc pkunpak a.arc"},
        {"ls | pkzip", "ls | " + bin + "/wynarc pkzip"},
        // Only the program word, and only these names.
        {"echo pkzip", "echo pkzip"},
        {"arj a x.arj", "arj a x.arj"},
        {"pkzip2 a", "pkzip2 a"},
        {"lha a x.lzh", "lha a x.lzh"},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslateCommand(*f.dos, c.dos, bin, ArchiverStandIn(bin)), c.host) << c.dos;
    // Without the stand-in the host layer knows no archiver.
    EXPECT_EQ(TranslateCommand(*f.dos, "pkzip a", bin), "pkzip a");
}

TEST(ArchiverAdapter, ConfiguredCommandsRunWithoutAShellFindItToo) {
    AdapterFixture f;
    f.InstallAdapter();
    using Words = std::vector<std::string>;
    EXPECT_EQ(CommandWords(*f.dos, " PKUNPAK  -o ", f.bin, ArchiverStandIn(f.bin)),
              (Words{f.bin + "/wynarc", "pkunpak", "-o"}));
    EXPECT_EQ(CommandWords(*f.dos, "arj e", f.bin, ArchiverStandIn(f.bin)), (Words{"arj", "e"}));
    EXPECT_FALSE(ArchiverAdapterWords("pkzip", ""));  // no program folder: no adapter
}

}  // namespace
}  // namespace wyn
