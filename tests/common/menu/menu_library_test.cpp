/*
 * Tests the menu library. ReadMenuLibrary finds a menu by id in a library file and decodes its
 * record stream into a Menu of submenus and items; BuildMenuLibrary, EncodeMenuRecords and
 * MenuRecordWriter produce libraries for it to read. The shipped KESTRAL.LIB is checked for
 * command coverage, valid codes, screen fit and unique hot characters. A small hand-built menu is
 * written and read back in versions 1 and 2, and a table of damaged libraries maps each kind of
 * damage to the status it must give. The last tests cover the cause text and the console lines
 * shown when a load fails.
 */
#include "common/command_table.h"
#include "common/menu/menu_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "common/menu/menu_library_file.h"
#include "common/menu/menu_library_writer.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the first argument from being parsed as a function declaration. A
    // file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ShippedLibrary() { return ReadFileBytes(wyn::TestBinaryDir() + "/KESTRAL.LIB"); }

// Every item, with the submenu that holds it.
template <typename F>
void ForEachItem(const Menu& m, F f) {
    // Items are visited submenu by submenu, and the submenu is passed along for checks that need
    // its layout.
    for (size_t s = 0; s < m.submenus.size(); ++s)
        for (const MenuItem& it : m.submenus[s].items) f(m.submenus[s], it);
}

TEST(ShippedMenuLibrary, FileManagerMenuHoldsEveryCommandWithValidCodes) {
    const std::vector<uint8_t> lib = ShippedLibrary();
    ASSERT_FALSE(lib.empty()) << "KESTRAL.LIB is built beside the programs";
    const MenuLoad load = ReadMenuLibrary(lib, "WYNFM");
    ASSERT_EQ(load.status, kMenuOk);
    std::set<int32_t> codes;
    ForEachItem(load.menu, [&](const Submenu&, const MenuItem& it) {
        if (it.key == -1) {
            // Not a command: a separator or an item that opens a submenu.
            EXPECT_TRUE(it.submenu >= 0 || it.hotPos == 0) << it.text;
            return;
        }
        // A command item opens no submenu, has an assigned code, and appears only once; insert
        // returns false for a code already seen.
        EXPECT_EQ(it.submenu, -1) << it.text;
        EXPECT_TRUE(IsAssignedCommand(it.key)) << it.key;
        EXPECT_TRUE(codes.insert(it.key).second) << "command " << it.key << " twice";
    });
    // Everything but the unassigned codes and the sort dialog of 18, which the file
    // manager disables in favour of the left and right panel's own (55, 57).
    for (int code = 1; code <= kLastCommandCode; ++code) {
        if (!IsAssignedCommand(code) || code == 18) continue;
        EXPECT_TRUE(codes.count(code)) << "command " << code << " missing";
    }
}

TEST(ShippedMenuLibrary, SetupMenuHoldsTheSetupCodes) {
    const MenuLoad load = ReadMenuLibrary(ShippedLibrary(), "SETUP");
    ASSERT_EQ(load.status, kMenuOk);
    // valid lists every code the setup menu may use; the loop below requires all of them except
    // 102 and 103.
    const std::set<int32_t> valid{2, 100, 101, 102, 103, 104, 105, 106, 201, 202, 203, 204, 900, 901, 902, 903};
    std::set<int32_t> codes;
    ForEachItem(load.menu, [&](const Submenu&, const MenuItem& it) {
        if (it.key == -1) return;
        EXPECT_TRUE(valid.count(it.key)) << it.key;
        codes.insert(it.key);
    });
    for (int32_t code : {2, 100, 101, 104, 105, 106, 201, 202, 203, 204, 900, 901, 902, 903})
        EXPECT_TRUE(codes.count(code)) << "code " << code << " missing";
}

TEST(ShippedMenuLibrary, EveryMenuFitsA25LineScreenAboveItsHelpRowWithUniqueHotCharacters) {
    const std::vector<uint8_t> lib = ShippedLibrary();
    // ElementsAre also checks order: exactly these two ids, in this order.
    EXPECT_THAT(MenuLibraryIds(lib), testing::ElementsAre("WYNFM", "SETUP"));
    for (const char* id : {"WYNFM", "SETUP"}) {
        const MenuLoad load = ReadMenuLibrary(lib, id);
        ASSERT_EQ(load.status, kMenuOk);
        for (const Submenu& s : load.menu.submenus) {
            // The help row is 26 minus settings[0], so a setting of 1 puts it on row 25, the
            // bottom of a 25-line screen.
            const int helpRow = 26 - s.settings[0];
            std::set<char> hot;
            for (const MenuItem& it : s.items) {
                // A horizontal bar lays its items along one row, so left + position + length - 1
                // must stay within column 80. A vertical submenu stacks them, so left + length + 1
                // must fit within 80 and top + position + 1 must stay above the help row.
                if (s.horizontal) {
                    EXPECT_LE(s.left + it.position + static_cast<int>(it.text.size()) - 1, 80) << id;
                    EXPECT_LT(s.top, helpRow) << id;
                } else {
                    EXPECT_LE(s.left + static_cast<int>(it.text.size()) + 1, 80) << id << it.text;
                    EXPECT_LT(s.top + it.position + 1, helpRow) << id << it.text;
                }
                if (it.hotPos == 0) continue;
                ASSERT_LE(it.hotPos, it.text.size());
                // hotPos counts from 1, and characters are compared upper-cased, so "c" and "C" in
                // one submenu clash.
                EXPECT_TRUE(hot.insert(static_cast<char>(std::toupper(it.text[it.hotPos - 1u]))).second)
                    << id << ": hot character of " << it.text << " used twice";
            }
        }
    }
}

// A small menu: a bar with one item opening one submenu of two items.
Menu SmallMenu() {
    Menu m;
    m.selectKeys = "\r";
    Submenu bar;
    bar.horizontal = true;
    bar.colours = {1, 2, 3, 4, 5, 6, 7, 8};
    MenuItem files;
    files.text = " Files ";
    files.hotPos = 2;
    files.key = -1;
    files.submenu = 1;
    files.help = "file commands";
    bar.items.push_back(files);
    m.submenus.push_back(bar);
    Submenu sub;
    sub.left = 2;
    sub.top = 2;
    sub.frame = {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3};
    sub.colours = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    sub.header = "Hdr";
    sub.settings = {1, 1, 7, 0x1234};
    sub.parent = 0;
    sub.parentItem = 0;
    for (int i = 1; i <= 2; ++i) {
        MenuItem it;
        it.position = static_cast<uint8_t>(i);
        it.hotPos = 2;
        // A key far outside the 16-bit range checks that the full int32 survives writing and
        // reading.
        it.key = i == 1 ? 6 : -70000;
        it.text = i == 1 ? " Copy " : " Move ";
        it.help = "help";
        sub.items.push_back(it);
    }
    m.submenus.push_back(sub);
    return m;
}

// Builds a two-entry library whose first entry, "OTHER", has no records, so the wanted id is found
// as the second entry.
std::vector<uint8_t> Library(int version, const std::vector<uint8_t>& records, std::string id = "WYNFM") {
    return BuildMenuLibrary(version, {{"OTHER", {}}, {std::move(id), records}});
}

TEST(MenuLibrary, ReadsBackWhatWasWrittenInBothVersions) {
    const Menu m = SmallMenu();
    for (int version : {1, 2}) {
        const std::vector<uint8_t> lib = Library(version, EncodeMenuRecords(m, version));
        EXPECT_EQ(MenuLibraryVersion(lib), version);
        const MenuLoad load = ReadMenuLibrary(lib, "WYNFM");
        ASSERT_EQ(load.status, kMenuOk);
        ASSERT_EQ(load.menu.submenus.size(), 2u);
        EXPECT_EQ(load.menu.version, version);
        EXPECT_EQ(load.menu.selectKeys, "\r");
        const Submenu& s = load.menu.submenus[1];
        EXPECT_EQ(s.parent, 0);
        EXPECT_EQ(s.parentItem, 0);
        EXPECT_EQ(load.menu.submenus[0].items[0].submenu, 1);
        EXPECT_EQ(s.header, "Hdr");
        EXPECT_EQ(s.frame, m.submenus[1].frame);
        EXPECT_EQ(s.settings, m.submenus[1].settings);
        ASSERT_EQ(s.items.size(), 2u);
        EXPECT_EQ(s.items[1].key, -70000);
        EXPECT_EQ(s.items[1].text, " Move ");
        if (version == 2) {
            EXPECT_EQ(s.colours, m.submenus[1].colours);
        } else {
            // Version 1 has six colours: disabled items take the item colour, the last slot is 0.
            const std::array<uint8_t, 8> v1{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x33, 0x00};
            EXPECT_EQ(s.colours, v1);
        }
        // Re-encoding what was read gives the same bytes. Version 1 writes only six colours, so
        // the two slots filled in on reading do not change the encoding.
        EXPECT_EQ(EncodeMenuRecords(load.menu, version), EncodeMenuRecords(m, version));
    }
}

TEST(MenuLibrary, FindsTheIdInAnyCaseAndCutToTwelveCharacters) {
    const std::vector<uint8_t> rec = EncodeMenuRecords(SmallMenu(), 2);
    EXPECT_EQ(ReadMenuLibrary(Library(2, rec), "wynfm").status, kMenuOk);
    // Ids compare without regard to case after both sides are cut to twelve characters, yet a
    // shorter request such as "WYNF" does not match "WYNFM".
    EXPECT_EQ(ReadMenuLibrary(Library(2, rec, "ABCDEFGHIJKL"), "abcdefghijklMNO").status, kMenuOk);
    EXPECT_EQ(ReadMenuLibrary(Library(2, rec), "WYNF").status, kMenuIdNotFound);
}

// Writers for damaged record streams.
std::vector<uint8_t> Stream(const std::function<void(MenuRecordWriter&)>& f, int version = 2) {
    // Writes records one call at a time, so a test can build sequences in any order, including
    // invalid ones.
    MenuRecordWriter w(version);
    f(w);
    return w.Bytes();
}

Submenu Bar() {
    Submenu s;
    s.horizontal = true;
    return s;
}

MenuItem It(int32_t key) {
    MenuItem it;
    it.key = key;
    it.text = "x";
    return it;
}

// A named library builder and the status ReadMenuLibrary must return for it. The builder is a
// function, so each case makes fresh bytes.
struct Damage {
    const char* name;
    std::function<std::vector<uint8_t>()> library;
    int status;
};

// at() throws if the patch runs past the end of the bytes.
std::vector<uint8_t> Patched(std::vector<uint8_t> b, size_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t v : bytes) b.at(at++) = v;
    return b;
}

std::vector<uint8_t> Good() { return Library(2, EncodeMenuRecords(SmallMenu(), 2)); }
// The directory entry of "WYNFM" is the second one.
constexpr size_t kEntry = 13 + kMenuDirEntrySize;

class DamagedLibrary : public testing::TestWithParam<Damage> {};

// Each case reads the id "WYNFM" from its library and compares only the status.
TEST_P(DamagedLibrary, GivesItsStatus) {
    const MenuLoad load = ReadMenuLibrary(GetParam().library(), "WYNFM");
    EXPECT_EQ(load.status, GetParam().status);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
}

// Sizes of the records of SmallMenu in version 2, to cut inside them.
constexpr size_t kStart = 183 + 2 + 1;       // type, length, "\r"
// Cutting at kBarBlock - 3 ends the data inside the bar's fixed block, and kBarBlock ends it just
// before its header string; both must read as truncated.
constexpr size_t kBarBlock = kStart + 1 + 20;  // type and block, before the header string

// Byte 0 is the signature's length byte and byte 12 lies in the signature. kEntry is where the
// WYNFM entry's id length byte sits, and kEntry + 13 holds its four-byte little-endian offset, so
// {0, 0, 1, 0} points 65536 bytes in, past this small file.
const Damage kDamages[] = {
    {"Empty", [] { return std::vector<uint8_t>{}; }, kMenuBadSignature},
    {"UnknownSignature", [] { return Patched(Good(), 12, {'3'}); }, kMenuBadSignature},
    {"SignatureLengthByteWrong", [] { return Patched(Good(), 0, {13}); }, kMenuBadSignature},
    {"NotALibraryAtAll", [] { return std::vector<uint8_t>(500, 'A'); }, kMenuBadSignature},
    {"HeaderCutAfterSignature", [] { return Cut(Good(), 100); }, kMenuTruncated},
    {"IdMissing", [] { return Library(2, EncodeMenuRecords(SmallMenu(), 2), "SETUP"); }, kMenuIdNotFound},
    {"IdOfDeletedEntry", [] { return Patched(Good(), kEntry, {1, 0xFF}); }, kMenuIdNotFound},
    {"IdLengthByteHuge", [] { return Patched(Good(), kEntry, {200}); }, kMenuIdNotFound},
    {"OffsetNegative", [] { return Patched(Good(), kEntry + 13, {0xFF, 0xFF, 0xFF, 0xFF}); }, kMenuTruncated},
    {"OffsetPastEnd", [] { return Patched(Good(), kEntry + 13, {0x00, 0x00, 0x01, 0x00}); }, kMenuTruncated},
    {"OffsetAtEnd",
     [] {
         std::vector<uint8_t> b = Good();
         const auto n = static_cast<uint32_t>(b.size());
         return Patched(b, kEntry + 13, {uint8_t(n), uint8_t(n >> 8), 0, 0});
     },
     kMenuTruncated},
    {"CutInsideStart", [] { return Cut(Good(), kStart - 1); }, kMenuTruncated},
    {"CutInsideSubmenuBlock", [] { return Cut(Good(), kBarBlock - 3); }, kMenuTruncated},
    {"CutBeforeHeader", [] { return Cut(Good(), kBarBlock); }, kMenuTruncated},
    {"CutBeforeEndRecord", [] { return Cut(Good(), Good().size() - 1); }, kMenuTruncated},
    {"ItemStringLongerThanFile",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.BeginSubmenu(Bar());
                            w.Raw(std::string("\x02\x01\x00\x01\x00\x00\x00\xFFshort", 13));
                        }));
     },
     kMenuTruncated},
    {"ItemBeforeStart",
     [] { return Library(2, Stream([](MenuRecordWriter& w) { w.Item(It(1)); })); },
     kMenuOutOfOrder},
    {"SecondStart",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.Start("");
                        }));
     },
     kMenuOutOfOrder},
    {"UnknownType",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.BeginSubmenu(Bar());
                            // After an open bar, a record type the reader does not know stops the
                            // read as out of order.
                            w.Raw("\x06");
                        }));
     },
     kMenuOutOfOrder},
    {"TypeFF",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.Raw("\xFF");
                        }));
     },
     kMenuOutOfOrder},
    {"ItemWithoutSubmenu",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.Item(It(1));
                        }));
     },
     kMenuOutOfOrder},
    {"SettingsWithoutSubmenu",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.Settings({0, 0, 0, 15});
                        }));
     },
     kMenuOutOfOrder},
    {"SubmenuEndWithoutSubmenu",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.EndSubmenu();
                        }));
     },
     kMenuOutOfOrder},
    {"EndBeforeAnySubmenu",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.End();
                        }));
     },
     kMenuOutOfOrder},
    {"SubmenuWithNoItemToHangFrom",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.BeginSubmenu(Bar());
                            // A second submenu needs an item in the open one to hang from; the bar
                            // has none.
                            w.BeginSubmenu(Submenu{});
                        }));
     },
     kMenuOutOfOrder},
    {"TwoSubmenusFromOneItem",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.BeginSubmenu(Bar());
                            w.Item(It(-1));
                            w.BeginSubmenu(Submenu{});
                            w.EndSubmenu();
                            // The second submenu would hang from the same item as the first, which
                            // is out of order.
                            w.BeginSubmenu(Submenu{});
                        }));
     },
     kMenuOutOfOrder},
    {"SecondBar",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.BeginSubmenu(Bar());
                            w.EndSubmenu();
                            w.BeginSubmenu(Bar());
                        }));
     },
     kMenuOutOfOrder},
    {"EndClosesOpenSubmenus",
     [] {
         return Library(2, Stream([](MenuRecordWriter& w) {
                            w.Start("");
                            w.BeginSubmenu(Bar());
                            w.Item(It(-1));
                            w.BeginSubmenu(Submenu{});
                            w.Item(It(5));
                            // End is accepted with two submenus still open and closes them, giving
                            // kMenuOk.
                            w.End();
                        }));
     },
     kMenuOk},
    {"AnIdWithATrailingBlankIsAnother",
     [] { return Patched(Good(), 13, {6, 'W', 'Y', 'N', 'F', 'M', ' '}); },
     kMenuOk},
};

// Each instantiated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedLibrary, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

TEST(MenuLibrary, StopsAtTheFirstErrorAndKeepsWhatWasRead) {
    const std::vector<uint8_t> lib = Library(2, Stream([](MenuRecordWriter& w) {
                                                 w.Start("\r");
                                                 w.BeginSubmenu(Bar());
                                                 w.Item(It(7));
                                                 // The unknown record after item 7 stops the read.
                                                 // The menu keeps the bar and that single item, and
                                                 // item 8 is never read.
                                                 w.Raw("\x09");
                                                 w.Item(It(8));
                                             }));
    const MenuLoad load = ReadMenuLibrary(lib, "WYNFM");
    EXPECT_EQ(load.status, kMenuOutOfOrder);
    ASSERT_EQ(load.menu.submenus.size(), 1u);
    EXPECT_EQ(load.menu.submenus[0].items.size(), 1u);
}

// The cause line names what the user can mend: the file's place, the limit, the damage.
TEST(MenuLibrary, LoadCauseSaysWhatWentWrong) {
    struct Case {
        int status;
        DosCode fileCode;
        std::string cause;
    };
    // For a missing file, the cause depends on the DOS code. Not-found codes name the path, too
    // many open files names none, and other codes give the DOS number. Damaged content and a
    // missing id have their own lines, and kMenuOk gives an empty cause. Only the prefix is
    // compared, so more text may follow.
    for (const Case& c : {Case{kMenuFileMissing, DosCode::FileNotFound, "Not found: /usr/share/wyn/KESTRAL.LIB"},
                          Case{kMenuFileMissing, DosCode::PathNotFound, "Not found: /usr/share/wyn/KESTRAL.LIB"},
                          Case{kMenuFileMissing, DosCode::TooManyOpenFiles, "Too many open files"},
                          Case{kMenuFileMissing, DosCode::AccessDenied, "Unreadable (DOS error 5): /usr/share/wyn/KESTRAL.LIB"},
                          Case{kMenuBadSignature, DosCode::Ok, "Damaged: /usr/share/wyn/KESTRAL.LIB"},
                          Case{kMenuTruncated, DosCode::Ok, "Damaged: /usr/share/wyn/KESTRAL.LIB"},
                          Case{kMenuIdNotFound, DosCode::Ok, "No menu SETUP in /usr/share/wyn/KESTRAL.LIB"},
                          Case{kMenuOk, DosCode::Ok, ""}}) {
        MenuLoad load;
        load.status = c.status;
        load.fileCode = c.fileCode;
        const std::string cause = MenuLoadCause(load, "/usr/share/wyn/KESTRAL.LIB", "SETUP");
        if (c.cause.empty()) {
            EXPECT_EQ(cause, "");
        } else {
            EXPECT_EQ(cause.substr(0, c.cause.size()), c.cause) << c.status;
        }
    }
    // Given a cause, the failure text gains that line just before the terminating line.
    EXPECT_EQ(MenuLoadFailureText(kMenuLibraryName, "SETUP", "Not found: /x/KESTRAL.LIB"),
              "\xFE Unable to load menu!\n"
              "\xFE Menu File Name: KESTRAL.LIB\n"
              "\xFE Menu ID: SETUP\n"
              "\xFE Not found: /x/KESTRAL.LIB\n"
              "\xFE Program terminating.\n");
}

TEST(MenuLibrary, FailureTextIsTheFourConsoleLines) {
    // With no cause, the text is four fixed lines, with kMenuLibraryName shown as the file name.
    EXPECT_EQ(MenuLoadFailureText(kMenuLibraryName, "SETUP"),
              "\xFE Unable to load menu!\n"
              "\xFE Menu File Name: KESTRAL.LIB\n"
              "\xFE Menu ID: SETUP\n"
              "\xFE Program terminating.\n");
}

}  // namespace
}  // namespace wyn
