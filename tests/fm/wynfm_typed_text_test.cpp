// Characters typed at a UTF-8 terminal, those CP437 lacks among them, through
// the program's own fields: the viewer's search field.
#include <gtest/gtest.h>

#include "fm/fm_fixture.h"
#include "support/key_events.h"

namespace wyn {
namespace {

TEST(WynFmTypedText, ViewerSearchFieldTakesAndFindsWhatCp437Lacks) {
    FmFixture f;
    std::string text;
    for (int i = 1; i <= 40; ++i) text += i == 30 ? "total 5 \u20ac \u6f22\r\n" : "line " + std::to_string(i) + "?\r\n";
    f.dir.WriteFile("prices.txt", text);
    ASSERT_FALSE(f.fm->Start({}).has_value());
    Panel& a = f.fm->Active();
    for (int i = 1; i <= a.Count(); ++i)
        if (a.entries[static_cast<size_t>(i - 1)].name == "prices.txt") a.cursor = i;
    // F3 views the file; F3 there asks for the search text.
    f.console.PushKey(0x3D, 0);
    f.console.PushKey(0x3D, 0);
    test::PushTyped(f.console, "\u20ac \u6f22");
    int pass = 0;
    std::string field, found;
    Cell euro, wide;
    f.fm->GetInput().AddIdleTask([&] {
        ++pass;
        if (pass == 1) {
            // The field, before Enter: the characters in their cells.
            field = f.console.Video().RowUtf8(1, 13, 16);
            euro = f.console.Video().Get(13, 1);
            wide = f.console.Video().Get(15, 1);
            f.console.PushKey(0x1C, 13);
        } else if (pass == 2) {
            found = f.console.Video().RowUtf8(2, 1, 13);
            f.console.PushKey(0x01, 27);
        } else if (pass == 3) {
            f.console.SetCloseWhenEmpty(true);
        }
    });
    f.fm->Run();
    EXPECT_EQ(field, "€ 漢");
    EXPECT_EQ(euro.uc, U'\u20ac');
    EXPECT_EQ(wide.uc, U'\u6f22');
    EXPECT_EQ(found, "total 5 € 漢 ") << "the line with the match is on top";
}

}  // namespace
}  // namespace wyn
