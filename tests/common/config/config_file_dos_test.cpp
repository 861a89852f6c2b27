// WYNFM.CFG on real files through the DOS layer. The guard keeps this file
// quiet until the DOS file services and their temp-folder helper are merged.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/config/config_file.h"
#include "common/config/config_image.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Each test gets a fresh temporary folder mapped as drive C, with the store and ConfigFiles built
// over it in member order; messages is declared before files because the callback pushes every
// reported error text into it.
class ConfigOnDisk : public ::testing::Test {
protected:
    test::TempDir dir;
    Dos dos{{{'C', dir.path()}}, dir.path()};
    DosConfigStore store{dos};
    std::vector<std::string> messages;
    ConfigFiles files{store, "C:\\WYNFM.CFG", [this](const std::string& m) { messages.push_back(m); }};
    ConfigRecord rec;
    ColourTable colours;

    // The bytes a fresh default record builds to, the expected content of any file written with
    // defaults.
    std::string DefaultImage() {
        ConfigRecord d;
        SetDefaultConfig(d);
        const std::vector<uint8_t> img = BuildConfigImage(d);
        return std::string(img.begin(), img.end());
    }
};

TEST_F(ConfigOnDisk, MissingFileIsCreated) {
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::CreatedDefaults);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dir.ReadFile("WYNFM.CFG"), DefaultImage());
    // No file under the .$$$ name remains after a first-time create.
    EXPECT_FALSE(dir.Exists("WYNFM.$$$"));
}

TEST_F(ConfigOnDisk, ShortFileIsKeptAsBackupAndReplaced) {
    // One byte short of the 11913-byte image: the load reports DOS code 100 as a read error, keeps
    // the old bytes as WYNFM.BAK and writes the defaults.
    const std::string old = DefaultImage().substr(0, 11912);
    dir.WriteFile("WYNFM.CFG", old);
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::ReadFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error reading configuration file.||DOS Return Code 100.");
    EXPECT_EQ(dir.ReadFile("WYNFM.BAK"), old);
    EXPECT_EQ(dir.ReadFile("WYNFM.CFG"), DefaultImage());
}

TEST_F(ConfigOnDisk, SaveReplacesAnExistingFile) {
    dir.WriteFile("WYNFM.CFG", DefaultImage());
    ASSERT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::Loaded);
    rec.PanelSize = 3;
    EXPECT_EQ(SaveConfig(files, rec, colours), kDosOk);
    ConfigRecord back;
    ColourTable other;
    EXPECT_EQ(LoadConfig(files, back, other), ConfigLoadResult::Loaded);
    EXPECT_EQ(back.PanelSize, 3);
    EXPECT_FALSE(dir.Exists("WYNFM.$$$"));
}

TEST_F(ConfigOnDisk, ReadOnlyFileIsReportedAndKept) {
    dir.WriteFile("WYNFM.CFG", DefaultImage());
    // With the file read-only, the save fails with code 5 and the file keeps its old bytes.
    ASSERT_EQ(chmod((dir / "WYNFM.CFG").c_str(), 0444), 0);
    SetDefaultConfig(rec);
    rec.PanelSize = 1;
    EXPECT_EQ(SaveConfig(files, rec, colours), kDosAccessDenied);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error saving configuration file.||DOS Return Code 5.");
    EXPECT_EQ(dir.ReadFile("WYNFM.CFG"), DefaultImage());
}

TEST_F(ConfigOnDisk, MissingDirectoryIsASaveError) {
    // The load in a missing folder still yields the defaults; only writing them fails, with code
    // 3, and that is the single message.
    files.path = "C:\\NOWHERE\\WYNFM.CFG";
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::CreatedDefaults);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error saving configuration file.||DOS Return Code 3.");
    // 2 is the default PanelSize.
    EXPECT_EQ(rec.PanelSize, 2) << "the program runs with the defaults";
}

}  // namespace
}  // namespace wyn


