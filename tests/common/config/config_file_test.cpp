/*
 * Tests the WYNFM.CFG image, the rules that choose its path, and LoadConfig and SaveConfig. The
 * image tests check the byte layout (a header, a checksum at 81..84 and the record from 85) and
 * every parse outcome. MemoryStore implements ConfigStore over a map of paths to bytes and
 * attributes, with settable failure codes for reading, writing and renaming and a log of calls, so
 * each test can check which operations a load or save made. The load tests cover missing, short,
 * damaged and unreadable files, the WYNFM.BAK backup, and what reaches the colour table.
 */
#include "common/config/config_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/config/config_image.h"
#include "common/config/config_path.h"
#include "common/crc32.h"
#include "platform/dos/dos.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// The record as SetDefaultConfig leaves it, the expected content of every freshly written file.
ConfigRecord Defaults() {
    ConfigRecord rec;
    SetDefaultConfig(rec);
    return rec;
}

// Reads the checksum from bytes 81..84, low byte first; the top byte is cast before its shift so a
// value of 0x80 or more never lands in a signed int's sign bit.
uint32_t StoredChecksum(const std::vector<uint8_t>& f) {
    return f[81] | (f[82] << 8) | (f[83] << 16) | (static_cast<uint32_t>(f[84]) << 24);
}

// ---- The file image -------------------------------------------------------

TEST(ConfigImage, DefaultFileLayout) {
    const std::vector<uint8_t> f = BuildConfigImage(Defaults());
    // 85 bytes before the record, so the record itself fills 11913 - 85 = 11828 bytes.
    ASSERT_EQ(f.size(), 11913u);
    EXPECT_EQ(f[0], 70);
    EXPECT_EQ(f[1], 0x08);
    EXPECT_EQ(std::string(f.begin() + 2, f.begin() + 70), ConfigBannerText());
    EXPECT_EQ(f[70], 0x1A);
    for (size_t i = 71; i < 81; ++i) EXPECT_EQ(f[i], 0) << i;
    EXPECT_EQ(ConfigBannerText().size(), 68u);
    EXPECT_NE(ConfigBannerText().find("v0.05\xE0"), std::string_view::npos);

    // Checksum: plain reflected CRC-32 from 0 without complement, over bytes 85..11912.
    uint32_t reg = 0;
    // Computed bit by bit here without any table, from 0 and with no final complement; header
    // bytes 0..84 lie outside it.
    for (size_t i = 85; i < f.size(); ++i) {
        reg ^= f[i];
        for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    EXPECT_EQ(StoredChecksum(f), reg);
    // The record follows at 85.
    EXPECT_EQ(f[85 + 0], 1);
    // Record offset 238 is PanelSize (default 2) and 9944 starts the LZH add command, length 4
    // then "lha ".
    EXPECT_EQ(f[85 + 238], 2);
    EXPECT_EQ(f[85 + 9944], 4);
    EXPECT_EQ(std::string(f.begin() + 85 + 9945, f.begin() + 85 + 9949), "lha ");
}

TEST(ConfigImage, ParseOutcomes) {
    const ConfigRecord good = Defaults();
    std::vector<uint8_t> f = BuildConfigImage(good);
    ConfigRecord out;
    // A marker value, checked after the failed parses to show they leave out unchanged.
    out.PanelSize = 77;

    // A one-byte-short image and an empty one are both Short.
    std::vector<uint8_t> shortFile(f.begin(), f.end() - 1);
    EXPECT_EQ(ParseConfigImage(shortFile, out), ConfigImageStatus::Short);
    EXPECT_EQ(ParseConfigImage({}, out), ConfigImageStatus::Short);

    std::vector<uint8_t> damaged = f;
    // A flipped bit in the record and one in the stored checksum's top byte both fail the check.
    damaged[85 + 5000] ^= 0x01;
    EXPECT_EQ(ParseConfigImage(damaged, out), ConfigImageStatus::BadChecksum);
    std::vector<uint8_t> badSum = f;
    badSum[84] ^= 0x80;
    EXPECT_EQ(ParseConfigImage(badSum, out), ConfigImageStatus::BadChecksum);
    EXPECT_EQ(out.PanelSize, 77) << "untouched on failure";

    // The banner is ignored, and bytes past the record are never read.
    std::vector<uint8_t> longer = f;
    // A changed banner byte and an extra trailing byte still parse Ok, since the checksum covers
    // only 85..11912 and parsing stops at the record's end.
    longer[5] = 'X';
    longer.push_back(0xEE);
    EXPECT_EQ(ParseConfigImage(longer, out), ConfigImageStatus::Ok);
    EXPECT_EQ(out, good);
}

// ---- File names -----------------------------------------------------------

TEST(ConfigPath, HomeDirectoryRules) {
    struct Case {
        const char* wyn;  // nullptr: not set
        const char* program;
        const char* expected;
    } cases[] = {
        {"C:\\WYN", "D:\\TOOLS\\WYNFM.EXE", "C:\\WYN\\WYNFM.CFG"},
        {"C:\\WYN\\", "D:\\TOOLS\\WYNFM.EXE", "C:\\WYN\\WYNFM.CFG"},
        {"C:\\", "D:\\TOOLS\\WYNFM.EXE", "C:\\WYNFM.CFG"},
        {nullptr, "D:\\TOOLS\\WYNFM.EXE", "D:\\TOOLS\\WYNFM.CFG"},
        {"", "D:\\TOOLS\\WYNFM.EXE", "D:\\TOOLS\\WYNFM.CFG"},
        {nullptr, "C:\\WYNFM.EXE", "C:\\WYNFM.CFG"},
        {nullptr, "E:\\A\\B\\C\\SETUPWYN.EXE", "E:\\A\\B\\C\\WYNFM.CFG"},
    };
    // Each case starts from an environment holding only PATH; WYN is set only where the case gives
    // it. An unset and an empty WYN both fall back to the program's folder, and a trailing
    // backslash on WYN is not doubled.
    for (const Case& c : cases) {
        Environment env({"PATH=C:\\DOS"});
        if (c.wyn) env.Set("WYN", c.wyn);
        EXPECT_EQ(ConfigFilePath(env, c.program), c.expected) << (c.wyn ? c.wyn : "(unset)") << " " << c.program;
    }
    // The variable's name is matched whatever its case.
    Environment lower({"wyn=F:\\HOME"});
    // HomeDirectory ends with a backslash, while ProgramDirectory drops it except at a drive root.
    EXPECT_EQ(HomeDirectory(lower, "C:\\WYNFM.EXE"), "F:\\HOME\\");
    EXPECT_EQ(ProgramDirectory("C:\\WYN\\WYNFM.EXE"), "C:\\WYN");
    EXPECT_EQ(ProgramDirectory("C:\\WYNFM.EXE"), "C:\\");
    // The backup keeps the folder and base name and swaps the extension for .BAK.
    EXPECT_EQ(ConfigBackupPath("C:\\WYN\\WYNFM.CFG"), "C:\\WYN\\WYNFM.BAK");
}

// ---- Loading and saving over an in-memory store ---------------------------

class MemoryStore final : public ConfigStore {
public:
    // A stored file's bytes and its DOS attribute, archive by default.
    struct File {
        std::vector<uint8_t> bytes;
        uint8_t attr = kAttrArchive;
    };
    std::map<std::string, File> files;
    DosCode writeFailure = kDosOk;   // returned by ReplaceWhole (which then changes nothing)
    DosCode renameFailure = kDosOk;  // returned by Rename
    DosCode readFailure = kDosOk;    // returned by ReadFile
    // Every method but Attributes appends one entry, before any failure is returned, so tests can
    // assert on the exact calls a load or save made.
    std::vector<std::string> log;

    // Attributes logs nothing, so attribute checks never show in log.
    std::optional<uint8_t> Attributes(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second.attr;
    }
    // Returns at most n bytes; a shorter file gives its bytes and kDosReadPastEnd, e.g. an
    // 11912-byte file read for 11913.
    DosCode ReadFile(const std::string& path, size_t n, std::vector<uint8_t>& out) override {
        log.push_back("read " + path);
        if (readFailure != kDosOk) return readFailure;
        auto it = files.find(path);
        if (it == files.end()) return kDosFileNotFound;
        const std::vector<uint8_t>& b = it->second.bytes;
        out.assign(b.begin(), b.begin() + static_cast<ptrdiff_t>(std::min(n, b.size())));
        return out.size() < n ? kDosReadPastEnd : kDosOk;
    }
    // Creates or overwrites the whole entry in one call; an existing entry keeps its attribute, a
    // new one gets archive, and the read-only attribute is not looked at.
    DosCode ReplaceWhole(const std::string& path, std::span<const uint8_t> bytes) override {
        log.push_back("replace " + path);
        if (writeFailure != kDosOk) return writeFailure;
        files[path].bytes.assign(bytes.begin(), bytes.end());
        return kDosOk;
    }
    DosCode Delete(const std::string& path) override {
        log.push_back("delete " + path);
        return files.erase(path) ? kDosOk : kDosFileNotFound;
    }
    // Refuses with kDosAccessDenied when the target exists, so a rename never overwrites; the
    // moved file keeps its attribute.
    DosCode Rename(const std::string& from, const std::string& to) override {
        log.push_back("rename " + from + " " + to);
        if (renameFailure != kDosOk) return renameFailure;
        if (!files.count(from)) return kDosFileNotFound;
        if (files.count(to)) return kDosAccessDenied;
        files[to] = files[from];
        files.erase(from);
        return kDosOk;
    }
};

constexpr const char* kCfg = "C:\\WYN\\WYNFM.CFG";
constexpr const char* kBak = "C:\\WYN\\WYNFM.BAK";
constexpr const char* kTmp = "C:\\WYN\\WYNFM.$$$";  // the name older saves went through

// Fixture over an empty MemoryStore at kCfg; messages collects each error text in the order it is
// reported.
class ConfigLoadSave : public ::testing::Test {
protected:
    MemoryStore store;
    std::vector<std::string> messages;
    ConfigFiles files{store, kCfg, [this](const std::string& m) { messages.push_back(m); }};
    ConfigRecord rec;
    ColourTable colours;

    // The bytes of WYNFM.CFG; at() throws when the file is absent, which fails the test.
    const std::vector<uint8_t>& Cfg() { return store.files.at(kCfg).bytes; }
};

TEST_F(ConfigLoadSave, MissingFileWritesTheDefaultsSilently) {
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::CreatedDefaults);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rec, Defaults());
    EXPECT_EQ(Cfg(), BuildConfigImage(Defaults()));
    // Neither a .$$$ file nor a backup remains after a first-time create.
    EXPECT_EQ(store.files.count(kTmp), 0u);
    EXPECT_EQ(store.files.count(kBak), 0u);
}

TEST_F(ConfigLoadSave, GoodFileIsLoadedAndItsColoursApplied) {
    ConfigRecord saved = Defaults();
    saved.PanelSize = 3;
    saved.Colours[0] = 0x70;
    saved.Colours[15] = 0x2C;
    store.files[kCfg].bytes = BuildConfigImage(saved);
    // The log is cleared so the check below sees only what LoadConfig did.
    store.log.clear();
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::Loaded);
    EXPECT_EQ(rec, saved);
    EXPECT_EQ(colours[Colour::DirectoryWindow], 0x70);
    // Colours[15] is the TreeCD Hilight Bar: 0x2C splits into foreground 0x0C and background 0x02.
    EXPECT_EQ(colours.Foreground(Colour::TreeCdHilightBar), 0x0C);
    EXPECT_EQ(colours.Background(Colour::TreeCdHilightBar), 0x02);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(store.log, std::vector<std::string>{std::string("read ") + kCfg}) << "nothing written";
}

TEST_F(ConfigLoadSave, ShortFileReportsCode100KeepsABackupAndIsReplaced) {
    std::vector<uint8_t> old = BuildConfigImage(Defaults());
    // A changed record byte and a missing last byte: the short length decides, so this is a read
    // error with code 100 and not a silent checksum failure.
    old[85] = 4;
    old.pop_back();
    store.files[kCfg].bytes = old;
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::ReadFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error reading configuration file.||DOS Return Code 100.");
    EXPECT_EQ(rec, Defaults());
    EXPECT_EQ(Cfg(), BuildConfigImage(Defaults()));
    EXPECT_EQ(store.files.at(kBak).bytes, old);
}

TEST_F(ConfigLoadSave, UnreadableFileShowsItsDosCode) {
    store.files[kCfg].bytes = BuildConfigImage(Defaults());
    // Every read fails with code 5, and that code is what the message shows.
    store.readFailure = kDosAccessDenied;
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::ReadFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error reading configuration file.||DOS Return Code 5.");
}

// A checksum mismatch gives Damaged with no message; the bad bytes replace the older backup in
// WYNFM.BAK and defaults are written.
TEST_F(ConfigLoadSave, BadChecksumIsReplacedSilentlyButKept) {
    ConfigRecord other = Defaults();
    other.LeftSortKey = 3;
    std::vector<uint8_t> old = BuildConfigImage(other);
    old[85 + 100] ^= 0x40;
    store.files[kCfg].bytes = old;
    store.files[kBak].bytes = {1, 2, 3};  // an older backup gives way
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::Damaged);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rec, Defaults());
    EXPECT_EQ(Cfg(), BuildConfigImage(Defaults()));
    EXPECT_EQ(store.files.at(kBak).bytes, old);
}

TEST_F(ConfigLoadSave, DamagedFileIsNotReplacedWhenNoBackupCanBeMade) {
    // 100 bytes is Short, so code 100 is reported; with Rename failing no backup can be made, the
    // original stays, and the failed save appears as a second message with code 5.
    std::vector<uint8_t> old(100, 0x55);
    store.files[kCfg].bytes = old;
    store.renameFailure = kDosAccessDenied;
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::ReadFailed);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Error reading configuration file.||DOS Return Code 100.");
    EXPECT_EQ(messages[1], "Error saving configuration file.||DOS Return Code 5.");
    EXPECT_EQ(Cfg(), old);
    EXPECT_EQ(rec, Defaults()) << "the program runs with the defaults";
    // 0x1F is the default Directory Window colour, so the defaults reached the live table.
    EXPECT_EQ(colours[Colour::DirectoryWindow], 0x1F);
}

TEST_F(ConfigLoadSave, DefaultsReachTheLiveColoursBeforeTheyAreSaved) {
    // Colours changed in memory before a failed load must not leak into the new file.
    colours.SetAttr(Colour::DirectoryWindow, 0x07);
    colours.SetAttr(Colour::TreeCdText, 0x12);
    // A full-length file of 0xAA bytes; after the load, both the written file and the table must
    // hold the defaults, 0x1F and 0x30 at indices 0 and 13.
    store.files[kCfg].bytes = std::vector<uint8_t>(11913, 0xAA);
    LoadConfig(files, rec, colours);
    ConfigRecord written;
    ASSERT_EQ(ParseConfigImage(Cfg(), written), ConfigImageStatus::Ok);
    EXPECT_EQ(written, Defaults());
    EXPECT_EQ(colours[Colour::DirectoryWindow], 0x1F);
    EXPECT_EQ(colours[Colour::TreeCdText], 0x30);
}

TEST_F(ConfigLoadSave, DirectoryInThePlaceOfTheFileIsLeftAlone) {
    store.files[kCfg].attr = kAttrDirectory;
    EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::ReadFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error reading configuration file.||DOS Return Code 5.");
    EXPECT_EQ(store.files.at(kCfg).attr, kAttrDirectory);
    EXPECT_EQ(store.files.count(kBak), 0u);
    EXPECT_EQ(rec, Defaults());
}

// A file of the user's beside WYNFM.CFG is never taken for one of ours,
// whatever its name and content.
TEST_F(ConfigLoadSave, FilesBesideItAreLeftAlone) {
    ConfigRecord other = Defaults();
    other.SaverMinutes = 9;
    // Both a valid image of other settings and junk under the .$$$ name are ignored: defaults are
    // created and the .$$$ file keeps its content.
    for (const std::vector<uint8_t>& content : {BuildConfigImage(other), std::vector<uint8_t>(500, 1)}) {
        store.files.clear();
        store.files[kTmp].bytes = content;
        EXPECT_EQ(LoadConfig(files, rec, colours), ConfigLoadResult::CreatedDefaults);
        EXPECT_EQ(rec, Defaults());
        EXPECT_EQ(Cfg(), BuildConfigImage(Defaults()));
        ASSERT_EQ(store.files.count(kTmp), 1u);
        EXPECT_EQ(store.files.at(kTmp).bytes, content);
    }
}

TEST_F(ConfigLoadSave, SaveWritesTheLiveColoursInOneStep) {
    rec = Defaults();
    store.files[kCfg].bytes = BuildConfigImage(rec);
    // StatusBar is Colours[16]; TreeCdWindow, Colours[12], takes foreground 1 over its default
    // 0x3E, giving 0x31.
    colours.SetAttr(Colour::StatusBar, 0x5A);
    colours.SetForeground(Colour::TreeCdWindow, 1);
    store.log.clear();
    EXPECT_EQ(SaveConfig(files, rec, colours), kDosOk);
    EXPECT_EQ(rec.Colours[16], 0x5A);
    EXPECT_EQ(rec.Colours[12], 0x31);
    // Colours start at record offset 239, so index 16 lies at file byte 85 + 239 + 16 = 340.
    EXPECT_EQ(Cfg()[85 + 239 + 16], 0x5A);
    EXPECT_EQ(Cfg(), BuildConfigImage(rec));
    EXPECT_TRUE(messages.empty());
    // A save is one ReplaceWhole, with no read, rename or delete.
    EXPECT_EQ(store.log, (std::vector<std::string>{std::string("replace ") + kCfg}));
}

TEST_F(ConfigLoadSave, FailedSaveLeavesTheOldFileWhole) {
    rec = Defaults();
    const std::vector<uint8_t> old = BuildConfigImage(rec);
    store.files[kCfg].bytes = old;
    rec.PanelSize = 1;
    // The write fails with code 101; the file keeps its old bytes and the record in memory its new
    // value.
    store.writeFailure = kDosDiskWriteError;
    EXPECT_EQ(SaveConfig(files, rec, colours), kDosDiskWriteError);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error saving configuration file.||DOS Return Code 101.");
    EXPECT_EQ(Cfg(), old);
    EXPECT_EQ(rec.PanelSize, 1) << "the record in memory stays as it was";
}

TEST_F(ConfigLoadSave, ReadOnlyFileIsNotReplaced) {
    rec = Defaults();
    const std::vector<uint8_t> old = BuildConfigImage(rec);
    // The save fails with code 5 even though ReplaceWhole here never looks at attributes, so the
    // refusal comes from SaveConfig itself.
    store.files[kCfg] = {old, kAttrReadOnly};
    rec.PanelSize = 1;
    EXPECT_EQ(SaveConfig(files, rec, colours), kDosAccessDenied);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error saving configuration file.||DOS Return Code 5.");
    EXPECT_EQ(Cfg(), old);
}

TEST_F(ConfigLoadSave, LoadAfterSaveGivesTheSameRecord) {
    rec = Defaults();
    rec.IncludeMask = "*.C";
    // Shift-F6 is unassigned by default, so a label and command there show that function-key text
    // survives the round trip.
    rec.FunctionKey(6, kKeyWithShift)->label = "Mine";
    rec.FunctionKey(6, kKeyWithShift)->externalCommand = "edit !.!";
    ASSERT_EQ(SaveConfig(files, rec, colours), kDosOk);
    ConfigRecord loaded;
    ColourTable other;
    EXPECT_EQ(LoadConfig(files, loaded, other), ConfigLoadResult::Loaded);
    EXPECT_EQ(loaded, rec);
}

}  // namespace
}  // namespace wyn
