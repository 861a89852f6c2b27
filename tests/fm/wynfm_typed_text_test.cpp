// Characters typed at a UTF-8 terminal, those CP437 lacks among them, through
// the program's own fields: the viewer's search field, the command line and the
// speed search.
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "fm/fm_fixture.h"
#include "support/key_events.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Text typed at the terminal (UTF-8), or a key that types nothing.
using Step = std::variant<const char*, KeyEvent>;

void Push(FmFixture& f, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (const char* const* typed = std::get_if<const char*>(&s)) test::PushTyped(f.console, *typed);
        else f.console.PushKey(std::get<KeyEvent>(s));
    }
}

// The command line once every key was taken (closed input is Esc, which empties it).
struct Taken {
    std::string line;    // CP437
    std::string prompt;  // the prompt row, UTF-8
};

// Runs the main loop, as the user meets it, over the steps.
Taken RunMainLoop(FmFixture& f, const std::vector<Step>& steps) {
    Push(f, steps);
    Taken t;
    bool seen = false;
    f.fm->GetInput().AddIdleTask([&] {
        if (seen) return;
        seen = true;
        t = Taken{f.fm->CommandLineText(), f.console.Video().RowUtf8(25)};
        f.console.SetCloseWhenEmpty(true);
    });
    f.fm->Run();
    return t;
}

const KeyEvent kLeft{0x4B, 0}, kBackspace{0x0E, 8}, kUp{0x48, 0};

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

namespace wyn {
namespace WYN_FILE_LOCAL {

// A typed letter is the letter, whatever key its CP437 byte is also the code of;
// one code page 437 lacks would be a '?', a wildcard, and is refused.
TEST(WynFmTypedText, CommandLineTakesTypedLettersAsTheirCp437Bytes) {
    const struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string line;  // CP437
        size_t beeps;
    } cases[] = {
        {"accented letters", {"echo \u00e0\u00e9"}, "echo \x85\x82", 0},
        {"F10, Right, both buttons, Alt-T, Ctrl-PgUp, Ctrl-F4 by code", {"\u2500\u2550\u2569\u00f6\u00e8\u00df"},
         "\xC4\xCD\xCA\x94\x8A\xE1", 0},
        {"euro, arrow glyph, CJK and emoji refused", {"a\u20ac\u2193\u6f22\U0001f600b"}, "ab", 4},
        {"keys that type nothing still act", {"ab", kLeft, "\u2550", kBackspace}, "ab", 0},
        {"the line stays ASCII where it was", {"dir /w"}, "dir /w", 0},
    };
    for (const Case& c : cases) {
        FmFixture f;
        ASSERT_FALSE(f.fm->Start({}).has_value());
        EXPECT_EQ(RunMainLoop(f, c.steps).line, c.line) << c.what;
        EXPECT_EQ(f.fm->Session().inputMode, 0) << c.what << ": no speed search";
        EXPECT_EQ(f.fm->Active().path, "C:\\") << c.what;
        EXPECT_TRUE(f.fm->Active().isLeft) << c.what;
        EXPECT_EQ(f.console.Beeps().size(), c.beeps) << c.what;
        for (const auto& b : f.console.Beeps()) EXPECT_EQ(b.frequencyHz, 880) << c.what << ": the short refusal";
    }
}

TEST(WynFmTypedText, PromptShowsTypedLettersAndNoMenuOpens) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    int cursorCol = 0;
    f.fm->GetInput().AddIdleTask([&] { cursorCol = f.console.Video().CursorCol(); });
    const Taken t = RunMainLoop(f, {"echo \u00e0\u00e9 \u2500"});
    EXPECT_EQ(t.prompt.substr(0, t.prompt.find_last_not_of(' ') + 1), "c:\\>echo \u00e0\u00e9 \u2500");
    EXPECT_EQ(t.line, "echo \x85\x82 \xC4");
    EXPECT_EQ(cursorCol, 14);
}

// "à" and "ä" are the codes of the left and right buttons, "╩" of both: typed,
// they neither move the cursor to where the mouse last was nor select there.
TEST(WynFmTypedText, LettersWithAMouseButtonsCodeAreNoClicks) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.console.PushClick(5, 5);  // the second entry
    f.console.PushKey(kUp);
    EXPECT_EQ(RunMainLoop(f, {"\u00e0\u00e4\u2569"}).line, "\x85\x84\xCA");
    EXPECT_EQ(f.fm->Active().cursor, 1);
    EXPECT_EQ(f.fm->Active().selectedCount, 0);
}

// During a speed search a typed letter extends the text as its CP437 byte, even
// where that byte is an Alt key's code or one that ends the search.
TEST(WynFmTypedText, SpeedSearchTakesTypedLetters) {
    FmFixture f(wyn::TestBinaryDir(), false);
    f.dir.WriteFile("cafe.txt", "e");
    f.dir.WriteFile("caf\u00e9.txt", "e acute");
    f.dir.WriteFile("caf9.txt", "nine");
    ASSERT_FALSE(f.fm->Start({}).has_value());
    auto current = [&] { return f.fm->Active().Current() ? f.fm->Active().Current()->name : ""; };
    f.fm->DispatchKey(key::AltLetter('C'));
    ASSERT_EQ(f.fm->Session().inputMode, 7);
    // "é", then "å" (86h, Alt-9's code: caf9 would match), "è" (8Ah, Ctrl-PgUp's,
    // which would end the search) and a euro sign: none of the last three matches.
    Push(f, {"af\u00e9\u00e5\u00e8\u20ac"});
    int taken = 0;
    std::string text, name, box;
    int mode = 0;
    f.fm->GetInput().AddIdleTask([&] {
        if (taken++) return;
        text = f.fm->Session().speedSearch;
        mode = f.fm->Session().inputMode;
        name = current();
        box = f.Row(21).substr(19, 12);
        f.console.SetCloseWhenEmpty(true);
    });
    f.fm->Run();
    EXPECT_EQ(text, "CAF\x82");
    EXPECT_EQ(mode, 7) << "the search is still open";
    EXPECT_EQ(name, "caf\x82.txt");
    EXPECT_EQ(box, "CAF\x82\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA");
    EXPECT_TRUE(f.console.Beeps().empty()) << "a character no name holds is passed over like one that matches none";
}

// In the Long names mode a letter the code page lacks takes the search on over
// a host name that holds it; Backspace takes one off whole.
TEST(WynFmTypedText, LongNamesSpeedSearchTakesLettersTheCodePageLacks) {
    FmFixture f(wyn::TestBinaryDir(), false);
    f.dir.WriteFile("My Notes.txt", "n");
    f.dir.WriteFile("My \u00f8re.txt", "o");
    f.dir.WriteFile("My \u65e5\u672c.txt", "j");
    f.dir.WriteFile("WYNFM.LFN", "LongNames=on\r\n");
    ASSERT_FALSE(f.fm->Start({}).has_value());
    f.fm->DispatchKey(key::AltLetter('M'));
    ASSERT_EQ(f.fm->Session().inputMode, 7);
    Push(f, {"y \u65e5", KeyEvent{0x0E, 8, 0}, "\u00f8r"});
    int taken = 0;
    std::string text, name, box;
    f.fm->GetInput().AddIdleTask([&] {
        if (taken++) return;
        text = f.fm->Session().speedSearch;
        name = f.fm->Active().Current() ? f.fm->Active().Current()->HostName() : "";
        box = f.Row(21).substr(19, 12);
        f.console.SetCloseWhenEmpty(true);
    });
    f.fm->Run();
    EXPECT_EQ(text, std::string("MY \0\xC3\xB8R", 7));
    EXPECT_EQ(name, "My \u00f8re.txt");
    EXPECT_EQ(box, "MY ?R\xFA\xFA\xFA\xFA\xFA\xFA\xFA") << "a stand-in for the letter";
}

// In the Long names mode a name typed in letters the code page lacks makes the
// directory, and the message about a name taken shows those letters themselves.
TEST(WynFmTypedText, LongNamesMakeDirectoryTakesAndTellsLettersTheCodePageLacks) {
    const std::string japanese = "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2";
    FmFixture f(wyn::TestBinaryDir(), false);
    f.dir.WriteFile("WYNFM.LFN", "LongNames=on\r\n");
    ASSERT_FALSE(f.fm->Start({}).has_value());
    const KeyEvent f7{0x41, 0, 0}, enter{0x1C, 13, 0};
    Push(f, {f7, japanese.c_str(), enter, f7, japanese.c_str(), enter});
    std::string screen;
    f.fm->GetInput().AddIdleTask([&] {
        if (!screen.empty()) return;
        for (int r = 1; r <= 25; ++r) screen += f.console.Video().RowUtf8(r) + "\n";
        f.console.SetCloseWhenEmpty(true);
    });
    f.fm->Run();
    EXPECT_TRUE(f.dir.Exists(japanese));
    EXPECT_NE(screen.find("A directory has that name"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\\" + japanese), std::string::npos) << screen;
}

}  // namespace
}  // namespace wyn
