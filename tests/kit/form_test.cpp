/*
 * Drives forms through a simulated console. Each test builds a Form on a KitHost's input and
 * queues keys, typed text or clicks. It then runs the form and checks the FormResult, the values
 * written back through the given pointers, the beeps, and the screen. A run whose queue empties
 * ends unaccepted, and several tests use this to look at a form in mid-edit: CaptureWhenIdle
 * records the screen while the form waits for a key, for rowsSeen and SeenAt. Tests that need a
 * second form make a new KitHost so that keys and screen do not carry over.
 */
#include "kit/form.h"

#include <gtest/gtest.h>

#include "kit/cp437.h"
#include "kit/help.h"
#include "kit/window.h"
#include "support/kit_host.h"
#include "support/key_events.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::KitHost;
namespace k = key;

// Ctrl-Y's code, which text and number fields take as clearing the field.
constexpr uint8_t kCtrlY = 25;

// Each test gets a fresh host, and v is that host's screen.
class FormTest : public ::testing::Test {
protected:
    KitHost h;
    VideoModel& v = h.Video();
    // Each refused key beeps once, so this counts refusals.
    size_t Beeps() const { return h.console.Beeps().size(); }
};

// TextFieldOptions{5, 10} shows five columns and allows ten characters. No Enter is queued, so the
// queue runs out and the form ends unaccepted.
TEST_F(FormTest, TextFieldInsertsScrollsAndRefusesPastItsLength) {
    std::string value;
    Form f(h.input);
    f.AddText(10, 5, "", TextFieldOptions{5, 10}, &value);
    h.Type("abcdefgh");
    h.CaptureWhenIdle();
    const FormResult r = f.Run();
    EXPECT_FALSE(r.accepted);
    // Eight characters in a five-column field: the view follows the cursor at the end.
    EXPECT_EQ(h.rowsSeen.at(4).substr(9, 5), "efgh ");
    EXPECT_EQ(v.CursorCol(), 1) << "the cursor goes back where it was after the form";
    EXPECT_EQ(value, "") << "a cancelled form writes nothing back";
}

// Each field is {6, 9}, meaning six columns and at most nine characters, so "12345678" plus "9ab"
// keeps the 9 and beeps twice. Each case starts with a cursor key or Ctrl-Y, so the opening
// selection never lets the first typed character replace the value. The cursor opens at the end,
// so Ctrl-Left from there reaches the start of "two".
TEST_F(FormTest, TextFieldEditingKeys) {
    struct Case {
        const char* name;
        std::string start;
        std::vector<uint8_t> keys;
        std::string typed;
        std::string expect;
        size_t beeps;
    } cases[] = {
        {"append after End", "abc", {k::kEnd}, "de", "abcde", 0},
        {"insert at home", "abc", {k::kHome}, "X", "Xabc", 0},
        {"overwrite after Ins", "abc", {k::kHome, k::kIns}, "XY", "XYc", 0},
        {"backspace and del", "abcdef", {k::kEnd, k::kBackspace, k::kHome, k::kDel}, "", "bcde", 0},
        {"ctrl-y empties", "abcdef", {kCtrlY}, "z", "z", 0},
        {"word left", "one two", {k::kCtrlLeft}, "X", "one Xtwo", 0},
        {"refused past max", "12345678", {k::kEnd}, "9ab", "123456789", 2},
        {"left at start stays", "ab", {k::kHome, k::kLeft, k::kLeft}, "X", "Xab", 0},
    };
    for (const Case& c : cases) {
        KitHost host;
        std::string value = c.start;
        Form f(host.input);
        // value is both the start and the write-back target, and it changes only on accept.
        f.AddText(1, 1, value, TextFieldOptions{6, 9}, &value);
        for (uint8_t key : c.keys) host.Key(key);
        host.Type(c.typed);
        host.Key(k::kEnter);
        const FormResult r = f.Run();
        EXPECT_TRUE(r.accepted) << c.name;
        EXPECT_EQ(r.endKey, k::kEnter) << c.name;
        EXPECT_EQ(value, c.expect) << c.name;
        EXPECT_EQ(host.console.Beeps().size(), c.beeps) << c.name;
    }
}

// A field that opens with a value offers it selected: the first typed character
// replaces it, Backspace and Del clear it, a cursor key keeps it for editing.
// A field that opens empty types as always.
TEST_F(FormTest, AnOfferedValueIsSelectedUntilTheFirstKey) {
    // The kinds map to AddText, AddText with upper or anyCharacter set, AddNumber and AddPassword.
    enum class Kind { Text, Upper, Number, Password, AnyCharacter };
    struct Case {
        const char* name;
        Kind kind;
        std::string start;
        std::vector<uint8_t> keys;
        std::string typed;  // UTF-8 for the any-character field
        std::string expect;
    } cases[] = {
        {"a typed character replaces", Kind::Text, "C:\\OUT\\NEW.ZIP", {}, "new2.zip", "new2.zip"},
        {"a wildcard replaces", Kind::Text, "*.*", {}, "*.dat", "*.dat"},
        {"backspace clears", Kind::Text, "*.*", {k::kBackspace}, "", ""},
        {"del clears", Kind::Text, "*.*", {k::kDel}, "", ""},
        {"backspace clears, then typing", Kind::Text, "abc", {k::kBackspace}, "x", "x"},
        {"ctrl-y clears", Kind::Text, "abc", {kCtrlY}, "x", "x"},
        {"end keeps it and appends", Kind::Text, "foo", {k::kEnd}, "beta", "foobeta"},
        {"home keeps it and inserts", Kind::Text, "abc", {k::kHome}, "X", "Xabc"},
        {"left keeps it", Kind::Text, "abc", {k::kLeft}, "X", "abXc"},
        {"right keeps it", Kind::Text, "abc", {k::kRight}, "X", "abcX"},
        {"left then backspace deletes one", Kind::Text, "abc", {k::kLeft, k::kBackspace}, "", "ac"},
        {"home then del deletes one", Kind::Text, "abc", {k::kHome, k::kDel}, "", "bc"},
        {"insert toggle keeps it", Kind::Text, "abc", {k::kIns}, "x", "x"},
        {"only the first key replaces", Kind::Text, "abc", {}, "xy", "xy"},
        {"an empty field types as before", Kind::Text, "", {}, "ab", "ab"},
        {"capitals", Kind::Upper, "C:\\OUT", {}, "d:\\in", "D:\\IN"},
        {"a digit replaces a number", Kind::Number, "150", {}, "7", "7"},
        {"a letter leaves a number as it is", Kind::Number, "150", {}, "x", "150"},
        {"a minus replaces a number", Kind::Number, "150", {}, "-3", "-3"},
        {"end keeps a number", Kind::Number, "15", {k::kEnd}, "0", "150"},
        {"a password is replaced", Kind::Password, "old", {}, "new", "new"},
        {"a wide character replaces", Kind::AnyCharacter, "foo", {}, "\u6f22", "\u6f22"},
        {"end keeps a UTF-8 value", Kind::AnyCharacter, "\u00e9", {k::kEnd}, "\u20ac", "\u00e9\u20ac"},
    };
    for (const Case& c : cases) {
        KitHost host;
        Form f(host.input);
        TextFieldOptions opt{20, 30};
        opt.upper = c.kind == Kind::Upper;
        opt.anyCharacter = c.kind == Kind::AnyCharacter;
        // AddNumber takes the column, the row, width 4, the start value and the range -99 to 9999.
        // Each Number case starts with digits, so stol succeeds.
        if (c.kind == Kind::Number) f.AddNumber(1, 1, 4, std::stol(c.start), -99, 9999);
        else if (c.kind == Kind::Password) f.AddPassword(1, 1, c.start, opt);
        else f.AddText(1, 1, c.start, opt);
        // Selection starts only when a field takes the focus, which happens inside Run.
        EXPECT_FALSE(f.Selected(0)) << c.name << ": nothing is selected before the field has the focus";
        for (uint8_t key : c.keys) host.Key(key);
        test::PushTyped(host.console, c.typed);
        host.Key(k::kEnter);
        EXPECT_TRUE(f.Run().accepted) << c.name;
        EXPECT_EQ(f.Text(0), c.expect) << c.name;
    }
}

// The first field opens focused with "*.*" selected: its three characters show in 0x60 and the
// rest of the field in the focus colour 0x0E. The third field also holds a value but has no focus,
// so it shows in the plain field colour 0x30.
TEST_F(FormTest, ASelectedValueShowsInTheSwappedFocusColour) {
    Form f(h.input);
    f.SetColours(FormColours{0x30, 0x0E});
    f.AddText(10, 5, "*.*", TextFieldOptions{6, 12});
    f.AddText(10, 6, "", TextFieldOptions{6, 12});
    f.AddText(10, 7, "abc", TextFieldOptions{6, 12});
    h.CaptureWhenIdle();
    f.Run();
    EXPECT_TRUE(f.Selected(0));
    EXPECT_EQ(h.SeenAt(10, 5), (Cell{'*', 0x60}));
    EXPECT_EQ(h.SeenAt(12, 5), (Cell{'*', 0x60}));
    EXPECT_EQ(h.SeenAt(13, 5), (Cell{' ', 0x0E})) << "the rest of the field in the focus colour";
    EXPECT_EQ(h.SeenAt(10, 7), (Cell{'a', 0x30})) << "a field without the focus shows no selection";

    // Leaving the field ends its selection; coming back offers the value again.
    KitHost host;
    Form g(host.input);
    FormColours colours{0x30, 0x0E};
    colours.fieldSelected = 0x2F;
    g.SetColours(colours);
    g.AddText(10, 5, "*.*", TextFieldOptions{6, 12});
    g.AddText(10, 7, "abc", TextFieldOptions{6, 12});
    host.Keys({k::kEnd, k::kTab});
    host.CaptureWhenIdle();
    g.Run();
    EXPECT_FALSE(g.Selected(0));
    EXPECT_TRUE(g.Selected(1));
    EXPECT_EQ(host.SeenAt(10, 5), (Cell{'*', 0x30}));
    EXPECT_EQ(host.SeenAt(10, 7), (Cell{'a', 0x2F})) << "the caller's selection colour";

    // Tab away and Shift-Tab back select "*.*" again, so the typed x replaces it.
    KitHost again;
    Form r(again.input);
    r.AddText(10, 5, "*.*", TextFieldOptions{6, 12});
    r.AddText(10, 7, "abc", TextFieldOptions{6, 12});
    again.Keys({k::kTab, k::kShiftTab});
    again.Type("x");
    again.Key(k::kEnter);
    EXPECT_TRUE(r.Run().accepted);
    EXPECT_EQ(r.Text(0), "x");
}

// The arguments are AddNumber(column, row, width, value, min, max). 75 breaks the maximum of 60,
// but the run ends before the field is left, and both digits still fit the two columns.
TEST_F(FormTest, AFullFieldShowsAllItHolds) {
    Form f(h.input);
    f.AddNumber(10, 5, 2, 5, 0, 60);
    f.AddNumber(20, 5, 3, 200, 0, 640);
    h.Keys({25});  // Ctrl-Y
    h.Type("75");
    h.CaptureWhenIdle();
    f.Run();
    EXPECT_EQ(h.rowsSeen.at(4).substr(9, 2), "75") << "both digits, not the last one alone";
    EXPECT_EQ(h.rowsSeen.at(4).substr(19, 3), "200");
}

// The idle task reads the cursor on its first call and queues Esc on every call. The queue stays
// open, so only that Esc ends the form. "640" fills columns 10–12, and the cursor rests on 12
// instead of going past it.
TEST_F(FormTest, ACursorOnAFullFieldRestsOnItsLastCell) {
    Form f(h.input);
    f.AddNumber(10, 5, 3, 640, 0, 640);
    int col = 0;
    h.input.AddIdleTask([&] {
        if (col == 0) col = v.CursorCol();
        h.console.PushKey(0x01, 27);
    });
    h.console.SetCloseWhenEmpty(false);
    f.Run();
    EXPECT_EQ(col, 12);
}

// Home brings the view back to the first five characters, and column 15, just past the field,
// stays blank.
TEST_F(FormTest, HorizontalScrollShowsTheStartAfterHome) {
    Form f(h.input);
    f.AddText(10, 5, "abcdefghij", TextFieldOptions{5, 20});
    h.Keys({k::kHome});
    h.CaptureWhenIdle();
    f.Run();
    EXPECT_EQ(h.rowsSeen.at(4).substr(9, 5), "abcde");
    EXPECT_EQ(h.rowsSeen.at(4).substr(14, 1), " ") << "nothing drawn past the field";
}

// 127 characters, far over the limit of 40.
TEST_F(FormTest, ALongValueIsNeverCutShort) {
    const std::string longValue = std::string(100, 'a') + std::string(27, 'b');
    {
        // Shown in 40 columns with room for 40 characters, accepted untouched.
        std::string value = longValue;
        Form f(h.input);
        f.AddText(1, 3, value, TextFieldOptions{40, 40}, &value);
        h.Key(k::kEnter);
        EXPECT_TRUE(f.Run().accepted);
        EXPECT_EQ(value, longValue);
        EXPECT_EQ(f.Text(0), longValue);
    }
    {
        // Edited: only what the user deleted goes; typing more is refused.
        KitHost host;
        std::string value = longValue;
        Form f(host.input);
        f.AddText(1, 3, value, TextFieldOptions{40, 40}, &value);
        // End then Backspace removes the last 'b', leaving 126 characters. The typed 'c' is
        // refused with one beep because the value is still past 40.
        host.Keys({k::kEnd, k::kBackspace});
        host.Type("c");
        host.Key(k::kEnter);
        EXPECT_TRUE(f.Run().accepted);
        EXPECT_EQ(value, longValue.substr(0, 126));
        EXPECT_EQ(host.console.Beeps().size(), 1u);
    }
}

// A field for any character: what a UTF-8 terminal types goes in whole, shows
// in its cells (a wide character in two) and comes back as UTF-8.
TEST_F(FormTest, AnyCharacterFieldTakesWhatCp437Lacks) {
    // {12, 20} gives twelve columns and twenty characters, in a field that opens empty with
    // anyCharacter set.
    std::string value;
    Form f(h.input);
    TextFieldOptions opt{12, 20};
    opt.anyCharacter = true;
    f.AddText(10, 5, "", opt, &value);
    test::PushTyped(h.console, "a\u20ac\u6f22\u00e9\u00e0");
    int cursorCol = 0;
    h.input.AddIdleTask([&] {
        if (cursorCol == 0) cursorCol = v.CursorCol();
    });
    h.CaptureWhenIdle();
    // No Enter is queued, so the run ends unaccepted after the last typed character.
    EXPECT_FALSE(f.Run().accepted);
    EXPECT_EQ(h.SeenAt(10, 5).ch, 'a');
    // From column 10 the cells are a, € with '?' as its byte, 漢 in 12 and 13, é as 82h and à as
    // 85h, with the cursor following in 16. 0x70 is the colour the focused field shows in here.
    EXPECT_EQ(h.SeenAt(11, 5), (Cell{'?', 0x70, U'\u20ac'}));
    EXPECT_EQ(h.SeenAt(12, 5), (Cell{'?', 0x70, U'\u6f22'}));
    EXPECT_EQ(h.SeenAt(13, 5).uc, kWideTail);
    EXPECT_EQ(h.SeenAt(14, 5), (Cell{0x82, 0x70, U'\u00e9'}));
    EXPECT_EQ(h.SeenAt(15, 5), (Cell{0x85, 0x70, U'\u00e0'})) << "typed, not taken for a click";
    EXPECT_EQ(cursorCol, 16) << "the wide character moved the cursor two cells";
    EXPECT_EQ(h.console.Beeps().size(), 0u);

    // Fields are {6, 9} with anyCharacter set: nine characters, however many bytes they take.
    struct Case {
        const char* name;
        std::string start;
        std::vector<uint8_t> keys;
        std::string typed;  // UTF-8
        std::string expect;
    } cases[] = {
        {"a UTF-8 value comes back as it went in", "caf\u00e9 \u201cq\u201d\t", {}, "", "caf\u00e9 \u201cq\u201d\t"},
        {"typed at the end", "\u20ac", {k::kEnd}, "\U0001f600!", "\u20ac\U0001f600!"},
        {"backspace takes a whole character", "a\u6f22", {k::kEnd, k::kBackspace}, "", "a"},
        {"del and overwrite, one character each", "\u6f22\u5b57x", {k::kHome, k::kDel, k::kIns}, "\u20acy",
         "\u20acy"},
        {"ctrl-y empties", "\u6f22", {kCtrlY}, "\u00e9", "\u00e9"},
        {"length counts characters", "\u6f22\u6f22\u6f22\u6f22\u6f22\u6f22\u6f22", {k::kEnd}, "\u6f22\u6f22\u6f22",
         "\u6f22\u6f22\u6f22\u6f22\u6f22\u6f22\u6f22\u6f22\u6f22"},
    };
    // In "length counts characters", seven 漢 plus three typed would make ten, so only two of the
    // three go in. The limit of nine counts characters, not the 27 bytes they take.
    for (const Case& c : cases) {
        KitHost host;
        std::string got;
        Form form(host.input);
        TextFieldOptions o{6, 9};
        o.anyCharacter = true;
        form.AddText(1, 1, c.start, o, &got);
        for (uint8_t key : c.keys) host.Key(key);
        test::PushTyped(host.console, c.typed);
        host.Key(k::kEnter);
        EXPECT_TRUE(form.Run().accepted) << c.name;
        EXPECT_EQ(form.Text(0), c.expect) << c.name;
        // The pointer gets the text only in cases that press or type something; a run that does
        // neither leaves got empty.
        EXPECT_EQ(got, c.start == c.expect && c.keys.empty() && c.typed.empty() ? "" : c.expect) << c.name;
    }
}

TEST_F(FormTest, AnyCharacterFieldScrollsByCellsAndNeverShowsHalfACharacter) {
    Form f(h.input);
    // {5, 20} with anyCharacter set: five cells shown.
    TextFieldOptions opt{5, 20};
    opt.anyCharacter = true;
    f.AddText(10, 5, "", opt);
    test::PushTyped(h.console, "\u6f22\u5b57\u6f22\u5b57");  // eight cells
    int cursorCol = 0;
    h.input.AddIdleTask([&] {
        if (cursorCol == 0) cursorCol = v.CursorCol();
    });
    h.CaptureWhenIdle();
    f.Run();
    // The last two characters and the cursor's cell; the one before would need a sixth.
    EXPECT_EQ(h.SeenAt(10, 5).uc, U'\u6f22');
    EXPECT_EQ(h.SeenAt(12, 5).uc, U'\u5b57');
    EXPECT_EQ(h.SeenAt(13, 5).uc, kWideTail);
    // 漢 in 10–11, 字 in 12–13 and the cursor's blank in 14 fill the five cells. The earlier 字 would
    // need two more.
    EXPECT_EQ(h.SeenAt(14, 5), (Cell{' ', 0x70}));
    EXPECT_EQ(cursorCol, 14);

    // From Home the first characters show, and one cut by the right edge is a blank.
    KitHost host;
    Form g(host.input);
    // From Home, "ab漢字" shows a in 10, b in 11 and 漢 in 12 and 13. 字 would take 14 and 15, past
    // the field, so 14 is left blank.
    g.AddText(10, 5, "ab\u6f22\u5b57", opt);
    host.Key(k::kHome);
    host.CaptureWhenIdle();
    g.Run();
    EXPECT_EQ(host.SeenAt(11, 5).ch, 'b');
    EXPECT_EQ(host.SeenAt(12, 5).uc, U'\u6f22');
    EXPECT_EQ(host.SeenAt(13, 5).uc, kWideTail);
    EXPECT_EQ(host.SeenAt(14, 5), (Cell{' ', 0x70})) << "half a character is not shown";
}

// Other fields take ASCII and what CP437 has, as its byte; a character beyond
// it is refused, never taken for a '?' (a wildcard in a name), and no typed
// character is taken for the key its CP437 byte is the code of.
TEST_F(FormTest, PlainFieldsTakeCp437AndRefuseWhatItLacks) {
    // A plain text field and a Command button with the hot letter T.
    std::string value = "ab";
    bool pressed = false;
    Form f(h.input);
    f.AddText(1, 1, value, TextFieldOptions{6, 9}, &value);
    ButtonOptions b;
    b.hot = 'T';
    b.role = ButtonRole::Command;
    b.action = [&](Form&) { pressed = true; };
    f.AddButton(1, 3, "Test", b);
    // The euro sign comes as '?'; "ö" as 94h, Alt-T's code; "à" as 85h, the left button's.
    h.Key(k::kEnd);
    test::PushTyped(h.console, "\u20ac\u00f6\u00e0c");
    h.Key(k::kEnter);
    EXPECT_TRUE(f.Run().accepted);
    // ö and à went in as their CP437 bytes, and 94h did not press the button. The one beep is for
    // the euro sign, which was dropped.
    EXPECT_EQ(value, "ab\x94\x85" "c");
    EXPECT_FALSE(pressed);
    EXPECT_EQ(h.console.Beeps().size(), 1u) << "the euro sign only";
}

TEST_F(FormTest, CapitalsOption) {
    std::string value;
    Form f(h.input);
    // The third option is upper: typed letters are stored as capitals and other characters are
    // unchanged.
    f.AddText(1, 1, "", TextFieldOptions{38, 38, true}, &value);
    h.Type("c:\\out dir");
    h.Key(k::kEnter);
    f.Run();
    EXPECT_EQ(value, "C:\\OUT DIR");
}

TEST_F(FormTest, PasswordIsNeverShownInTheClear) {
    std::string value;
    Form f(h.input);
    f.AddPassword(20, 13, "", TextFieldOptions{20, 20}, &value);
    h.Type("secret");
    h.CaptureWhenIdle();
    f.Run();
    // Six characters show as six asterisks and the rest of the twenty columns as blanks; no
    // captured row holds the typed text.
    EXPECT_EQ(h.rowsSeen.at(12).substr(19, 20), "******              ");
    for (const std::string& row : h.rowsSeen) EXPECT_EQ(row.find("secret"), std::string::npos);
    EXPECT_EQ(value, "") << "cancelled";

    // A second host, where Enter accepts, shows that the typed text is still stored.
    KitHost host;
    Form g(host.input);
    g.AddPassword(20, 13, "", TextFieldOptions{20, 20}, &value);
    host.Type("s3cr3t");
    host.Key(k::kEnter);
    EXPECT_TRUE(g.Run().accepted);
    EXPECT_EQ(value, "s3cr3t");
}

// '#' takes a digit, and the other picture characters are literals the cursor skips. A start of
// "1231" fills the digit slots in order and leaves the year blank. Backspace and Del blank a digit
// without shifting the others, as "0 / 9/1996" shows. In the third case the x beeps once.
TEST_F(FormTest, PictureFieldsTakeDigitsAndSkipTheirLiterals) {
    struct Case {
        const char* picture;
        const char* start;
        std::vector<uint8_t> keys;
        const char* typed;
        const char* expect;
        size_t beeps;
    } cases[] = {
        {"##:##:##", "12:05:00", {}, "0930", "09:30:00", 0},
        {"##:##:##", "12:05:00", {k::kEnd}, "7", "12:05:07", 0},
        {"##:##:##", "12:05:00", {}, "1x2", "12:05:00", 1},
        {"##/##/####", "02/29/1996", {k::kRight, k::kRight}, "30", "02/30/1996", 0},
        {"##/##/####", "1231", {}, "", "12/31/    ", 0},
        {"##/##/####", "02/29/1996", {k::kRight, k::kRight, k::kBackspace, k::kRight, k::kDel}, "", "0 / 9/1996", 0},
        {"##:##:##", "", {}, "235959", "23:59:59", 0},
    };
    for (const Case& c : cases) {
        KitHost host;
        std::string value = c.start;
        Form f(host.input);
        f.AddPicture(39, 9, c.picture, c.start, &value);
        for (uint8_t key : c.keys) host.Key(key);
        host.Type(c.typed);
        host.Key(k::kEnter);
        EXPECT_TRUE(f.Run().accepted) << c.picture << " " << c.start;
        EXPECT_EQ(f.Text(0), c.expect) << c.picture << " " << c.start;
        EXPECT_EQ(host.console.Beeps().size(), c.beeps) << c.picture << " " << c.start;
        // The field as drawn from column 39 matches the stored value, literals included.
        EXPECT_EQ(host.Video().RowText(9, 39, 38 + static_cast<int>(std::string(c.picture).size())), c.expect);
    }
}

// Ctrl-Y clears the 5, "75" goes in and the x beeps. Tab and Enter each beep because 75 > 60, and
// the focus stays on the field. Backspace leaves 7, Tab reaches Ok, and Enter accepts through it.
TEST_F(FormTest, NumberOutOfRangeIsRefusedUntilCorrected) {
    long minutes = 5;
    Form f(h.input);
    f.AddNumber(28, 6, 2, minutes, 0, 60, &minutes);
    const int ok = f.AddButton(28, 14, "Ok");
    h.Keys({kCtrlY});
    h.Type("75x");
    h.Keys({k::kTab, k::kEnter, k::kBackspace, k::kTab, k::kEnter});
    const FormResult r = f.Run();
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.button, ok);
    EXPECT_EQ(minutes, 7);
    // "x" refused, Tab with 75 refused, Enter with 75 refused.
    EXPECT_EQ(Beeps(), 3u);
}

// 640 is above the maximum of 600 but is kept and accepted without a beep, because the field was
// never edited.
TEST_F(FormTest, NumberGivenOutOfRangeIsKeptWhenNotEdited) {
    long value = 640;
    Form f(h.input);
    f.AddNumber(1, 1, 3, value, 0, 600, &value);
    h.Keys({k::kTab, k::kEnter});
    EXPECT_TRUE(f.Run().accepted);
    EXPECT_EQ(value, 640);
    EXPECT_EQ(Beeps(), 0u);
}

// YesNo takes y, a Boxed box toggles with Space, and a Mark field draws only its mark inside
// brackets the caller wrote at column 14.
TEST_F(FormTest, YesNoAndCheckFields) {
    bool a = false, b = true, c = false;
    v.WriteText(14, 8, "[ ] Expand Directories", 0x3F);
    Form f(h.input);
    f.SetColours(FormColours{0x38, 0x70});
    f.AddBool(37, 6, a, BoolStyle::YesNo, &a);
    f.AddBool(50, 6, b, BoolStyle::Boxed, &b);
    f.AddBool(15, 8, c, BoolStyle::Mark, &c);
    h.Keys({'y', k::kTab, ' ', k::kTab, ' '});
    h.CaptureWhenIdle();
    f.Run();
    EXPECT_EQ(h.rowsSeen.at(5).substr(36, 3), "Yes");
    EXPECT_EQ(h.rowsSeen.at(5).substr(49, 3), "[ ]");
    EXPECT_EQ(h.rowsSeen.at(7).substr(13, 3), "[X]");
    // With colours {0x38, 0x70}, the focused Mark shows in 0x70 and the caller's 0x3F brackets are
    // not overwritten.
    EXPECT_EQ(h.SeenAt(15, 8).attr, 0x70) << "focused mark";
    EXPECT_EQ(h.SeenAt(14, 8).attr, 0x3F) << "the caller's brackets keep their colour";

    KitHost host;
    Form g(host.input);
    g.AddBool(37, 6, a, BoolStyle::YesNo, &a);
    g.AddBool(50, 6, b, BoolStyle::Boxed, &b);
    g.AddBool(15, 8, c, BoolStyle::Mark, &c);
    // An uppercase Y also sets Yes, and three Spaces toggle the Mark on, off and on again.
    host.Keys({'Y', k::kTab, ' ', k::kTab, ' ', ' ', ' ', k::kEnter});
    EXPECT_TRUE(g.Run().accepted);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
}

// Up moves the choice from 1 to 0 and two Downs move it to 2; a third Down moves the focus on to
// Ok. The run ends without Enter, so choice stays 1 while the screen shows the third choice marked
// with 07h.
TEST_F(FormTest, RadioGroupMovesItsChoiceThenLeaves) {
    int choice = 1;
    v.WriteText(51, 13, "( ) Quick", 0x30);
    v.WriteText(51, 14, "( ) Quick w/Compress", 0x30);
    v.WriteText(51, 15, "( ) Third", 0x30);
    Form f(h.input);
    f.AddRadio({{52, 13}, {52, 14}, {52, 15}}, choice, &choice);
    const int ok = f.AddButton(15, 17, "Ok");
    h.Keys({k::kUp, k::kDown, k::kDown, k::kDown});
    h.CaptureWhenIdle();
    f.Run();
    EXPECT_EQ(f.Focus(), ok) << "Down on the last choice leaves the group";
    EXPECT_EQ(h.rowsSeen.at(14).substr(50, 3), "(\x07)");
    EXPECT_EQ(h.rowsSeen.at(12).substr(50, 3), "( )");
    EXPECT_EQ(choice, 1);

    KitHost host;
    Form g(host.input);
    g.AddRadio({{52, 13}, {52, 14}, {52, 15}}, choice, &choice);
    // Two Spaces, then Enter to accept.
    host.Keys({' ', ' ', k::kEnter});
    EXPECT_TRUE(g.Run().accepted);
    EXPECT_EQ(choice, 0) << "Space cycles 1 -> 2 -> 0";
}

TEST_F(FormTest, FocusOrderEndingKeysAndHotKeys) {
    // Focus order password, Ok, Cancel, group; Tab and Shift-Tab go round.
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;
        bool accepted;
        uint8_t endKey;
        int button;
    } cases[] = {
        {"Enter on the field accepts", {k::kEnter}, true, k::kEnter, -1},
        {"Enter on Ok", {k::kTab, k::kEnter}, true, k::kEnter, 1},
        {"Enter on Cancel", {k::kTab, k::kTab, k::kEnter}, false, k::kEnter, 2},
        {"Shift-Tab wraps to the group, Tab back to the field", {k::kShiftTab, k::kTab, k::kTab, k::kEnter}, true, k::kEnter, 1},
        {"Alt+O", {k::AltLetter('o')}, true, k::AltLetter('o'), 1},
        {"Alt+C", {k::AltLetter('C')}, false, k::AltLetter('c'), 2},
        {"Esc", {k::kEsc}, false, k::kEsc, -1},
        {"Space on a button", {k::kTab, k::kTab, ' '}, false, k::kEnter, 2},
        {"Right moves between buttons", {k::kTab, k::kRight, k::kEnter}, false, k::kEnter, 2},
    };
    // button is the index AddButton returned, or -1 when no button ended the form; Ok is item 1
    // and Cancel item 2. Cancel's role makes the form end unaccepted. Alt plus a hot letter of
    // either case presses its button, and endKey reports the lowercase Alt code. Space on a button
    // reports Enter.
    for (const Case& c : cases) {
        KitHost host;
        Form f(host.input);
        f.AddPassword(20, 13, "", TextFieldOptions{20, 20});
        f.AddButton(15, 15, "Ok", ButtonOptions{8, 'O'});
        f.AddButton(27, 15, "Cancel", ButtonOptions{8, 'C', ButtonRole::Cancel});
        f.AddRadio({{52, 13}, {52, 14}}, 0);
        for (uint8_t key : c.keys) host.Key(key);
        const FormResult r = f.Run();
        EXPECT_EQ(r.accepted, c.accepted) << c.name;
        EXPECT_EQ(r.endKey, c.endKey) << c.name;
        EXPECT_EQ(r.button, c.button) << c.name;
    }
}

// With letter hot keys on, a letter presses a button only where the focused item does not take
// letters. "cool" lands in the password, and after Tab the 'o' presses Ok and ends the form with
// endKey 'o'.
TEST_F(FormTest, LettersPressButtonsOnlyWhereLettersAreNotTyped) {
    std::string pw;
    Form f(h.input);
    f.SetLetterHotKeys(true);
    f.AddPassword(20, 13, "", TextFieldOptions{20, 20}, &pw);
    f.AddButton(15, 15, "Ok");
    f.AddButton(27, 15, "Cancel", ButtonOptions{8, 'C', ButtonRole::Cancel});
    h.Type("cool");
    h.Keys({k::kTab});
    h.Type("o");
    const FormResult r = f.Run();
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.endKey, 'o');
    EXPECT_EQ(pw, "cool");
}

// "\r" is typed as Enter. Enter moves from the first field to the second, and on the last field it
// accepts instead of going on to the buttons AddOkCancel adds.
TEST_F(FormTest, EnterMovesOnAndAcceptsOnTheLastField) {
    std::string a, b;
    Form f(h.input);
    f.SetEnterMovesToNext(true);
    f.AddText(1, 1, "", TextFieldOptions{10}, &a);
    f.AddText(1, 2, "", TextFieldOptions{10}, &b);
    AddOkCancel(f, 1, 4, 12, 4);  // Enter on the last field does not stop at Ok
    h.Type("one\rtwo\r");
    EXPECT_TRUE(f.Run().accepted);
    EXPECT_EQ(a, "one");
    EXPECT_EQ(b, "two");
}

// The hook sees every key before the form does. Handled drops 'q' and F2 is changed to 'Z' in
// place. Press 1 presses item 1, the Tree button, whose action replaces the whole text, so the 'a'
// and 'Z' are gone before x is typed. Accept ends the form with endKey F10. seen records the keys
// as they arrived, F2 rather than 'Z'.
TEST_F(FormTest, HookSeesEveryKeyFirst) {
    std::vector<uint8_t> seen;
    std::string value;
    Form f(h.input);
    f.AddText(1, 1, "", TextFieldOptions{10}, &value);
    f.AddButton(1, 3, "Tree", ButtonOptions{8, 'T', ButtonRole::Command,
                                             [](Form& form) { form.SetText(0, "C:\\PICKED"); }});
    f.SetKeyHook([&](Form& form, uint8_t& key) -> HookResult {
        seen.push_back(key);
        if (key == 'q') return {HookAction::Handled};  // swallowed
        if (key == k::kF9) return {HookAction::Press, 1};
        if (key == k::kF2) key = 'Z';                  // replaced
        if (key == k::kF10) return {HookAction::Accept};
        (void)form;
        return {};
    });
    h.Type("aq");
    h.Keys({k::kF2, k::kF9});
    h.Type("x");
    h.Keys({k::kF10});
    const FormResult r = f.Run();
    EXPECT_EQ(seen, (std::vector<uint8_t>{'a', 'q', k::kF2, k::kF9, 'x', k::kF10}));
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.endKey, k::kF10);
    EXPECT_EQ(value, "C:\\PICKEDx") << "the Tree action replaced the text, and typing went on";
}

// The help text has topics 1 and 605, and F1 opens 605, the topic given to DialogKeyHook. The form
// ends unaccepted with Esc as its end key.
TEST_F(FormTest, DialogKeysShowHelpAndTurnAltCIntoEsc) {
    Help help(h.input);
    ASSERT_TRUE(help.OpenFromText("@topic 1 General\nGeneral help.\n@topic 605 Sort key\nSort help.\n"));
    Form f(h.input);
    f.AddText(1, 1, "", TextFieldOptions{10});
    f.SetKeyHook(DialogKeyHook({&help, 605}));
    h.Keys({k::kF1, k::kEsc, k::AltLetter('c')});
    const FormResult r = f.Run();
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.endKey, k::kEsc);
    EXPECT_EQ(help.LastTopic(), 605);
}

// The queue stays open, so Run keeps waiting and calling idle tasks; the third tick queues Esc,
// which ends the form.
TEST_F(FormTest, ReadingKeysRunsTheIdleTasks) {
    int ticks = 0;
    h.console.SetCloseWhenEmpty(false);
    h.input.AddIdleTask([&] {
        if (++ticks == 3) h.Key(k::kEsc);
    });
    Form f(h.input);
    f.AddText(1, 1, "", TextFieldOptions{10});
    f.Run();
    EXPECT_EQ(ticks, 3);
}

// The click at (11, 4) toggles the boolean and the one at (12, 6) presses Ok, so the form accepts
// with the mouse as its end key.
TEST_F(FormTest, MouseClicksFocusToggleAndPress) {
    bool flag = false;
    Form f(h.input);
    f.AddText(10, 2, "abc", TextFieldOptions{10});
    f.AddBool(10, 4, flag, BoolStyle::Boxed, &flag);
    f.AddButton(10, 6, "Ok");
    h.console.PushClick(11, 4);
    h.console.PushClick(12, 6);
    const FormResult r = f.Run();
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.endKey, k::kMouseLeft);
    EXPECT_TRUE(flag);
}

// The arguments are DrawButtonFace(screen, column, row, width 8, label, hot letter, colour, hot
// colour, shadow). The face fills columns 30–37, with a shadow cell at 38 and a row of ▀ below,
// shifted one column right. Shadow cells keep the 4 background of the 0x4F fill and take
// foreground 8.
TEST(ButtonFace, LabelHotLetterAndShadow) {
    KitHost h;
    VideoModel& v = h.Video();
    v.Fill(1, 1, 80, 25, ' ', 0x4F);
    DrawButtonFace(v, 30, 10, 8, "Cancel", 'C', 0x70, 0x7E, true);
    EXPECT_EQ(v.RowText(10, 30, 38), Cp437(" Cancel ▄"));
    EXPECT_EQ(v.RowText(11, 30, 39), Cp437(" ▀▀▀▀▀▀▀▀ "));
    EXPECT_EQ(v.Get(31, 10).attr, 0x7E) << "hot letter";
    EXPECT_EQ(v.Get(32, 10).attr, 0x70);
    EXPECT_EQ(v.Get(38, 10).attr, 0x48) << "shadow: background kept, dark grey foreground";
    EXPECT_EQ(v.Get(31, 11).attr, 0x48);
    // A label longer than the width is cut to four characters taken from inside it; a shorter one
    // is padded on both sides.
    EXPECT_EQ(FitButtonLabel("Directory", 4), "rect");
    EXPECT_EQ(FitButtonLabel("C:", 4), " C: ");
}

}  // namespace
}  // namespace wyn
