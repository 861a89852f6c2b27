// Typed text crossing to the DOS side and back: a character the code page has
// becomes its byte, any other one travels beside it unchanged, and the host
// gets back exactly what was typed; the screen's code page shows a stand-in.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(TypedText, GoesToTheDosSideAndBackWhole) {
    struct Case {
        const char* what;
        std::string typed;   // UTF-8
        std::string dos;     // the DOS-side text
        std::string shown;   // in the code page
    };
    const Case cases[] = {
        {"ASCII with blanks", "My Report.txt", "My Report.txt", "My Report.txt"},
        {"letters the code page has", "\u00c6r\u00e9.txt", "\x92r\x82.txt", "\x92r\x82.txt"},
        {"a letter it lacks", "\u00c6r\u00f8 notes.txt", std::string("\x92r\0\xC3\xB8 notes.txt", 15),
         "\x92r? notes.txt"},
        {"wide letters", "\u65e5\u672c.txt", std::string("\0\xE6\x97\xA5\0\xE6\x9C\xAC.txt", 12), "??.txt"},
        {"a control glyph's look-alike", "a\u2192b", std::string("a\0\xE2\x86\x92" "b", 6), "a?b"},
        {"a character beyond the plane", "\U0001F600", std::string("\0\xF0\x9F\x98\x80", 5), "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DosTextFromTyped(c.typed), c.dos);
        EXPECT_EQ(HostTextFromCp437(c.dos), c.typed);
        EXPECT_EQ(Cp437Shown(c.dos), c.shown);
        std::string utf8Line = c.dos;  // the carried characters' own bytes, the rest as it was
        std::erase(utf8Line, '\0');
        EXPECT_EQ(CarriedAsUtf8(c.dos), utf8Line);
    }
    // A NUL that carries nothing stays what it was.
    EXPECT_EQ(HostTextFromCp437(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(HostTextFromCp437(std::string("a\0\xC3", 3)), std::string("a\0\xE2\x94\x9C", 5));
}

// The DOS layer makes and finds the host name the typed text carries.
TEST(TypedText, NamesTheHostFileInTheLongNamesMode) {
    test::TempDir dir;
    Dos dos{{{'C', dir.path()}}, dir.path()};
    dos.SetLongNames(true);
    const std::string typed = "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2";
    ASSERT_EQ(dos.MakeDir("C:\\" + DosTextFromTyped(typed)), kDosOk);
    EXPECT_TRUE(dir.Exists(typed));
    DosDirEntry e;
    ASSERT_EQ(dos.GetEntry("C:\\" + DosTextFromTyped(typed), e), kDosOk);
    EXPECT_EQ(e.hostName, typed);
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
