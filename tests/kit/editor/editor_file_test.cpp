// Loading into the editor and writing back, through the DOS layer.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"
#include "tests/kit/editor/editor_fixture.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

struct FileHarness : EditorHarness {
    TempDir tmp;
    Dos dos{{{'C', tmp.path()}}, tmp.path()};
    using EditorHarness::EditorHarness;
};

TEST(EditorFile, LoadResults) {
    EditorSettings small;
    small.maxBytes = 10;
    small.maxLines = 3;
    FileHarness h(small);
    h.tmp.WriteFile("ok.txt", "a\r\nb\r\n");
    h.tmp.WriteFile("big.txt", "0123456789A");
    h.tmp.WriteFile("lines.txt", "1\n2\n3\n4");
    h.tmp.WriteFile("three.txt", "1\n2\n3\n");
    h.tmp.WriteFile("ten.txt", "0123456789");
    h.tmp.MakeDir("DIR");
    // Lines are counted as the status row counts them: no line after the last line end.
    EXPECT_EQ(h.editor.Load(h.dos, "three.txt"), kEditLoaded);
    EXPECT_EQ(h.editor.Load(h.dos, "ten.txt"), kEditLoaded);
    EXPECT_EQ(h.editor.Load(h.dos, "ok.txt"), kEditLoaded);
    EXPECT_EQ(h.editor.Bytes(), "a\r\nb\r\n");
    EXPECT_FALSE(h.editor.Modified());
    EXPECT_EQ(h.editor.Load(h.dos, "none.txt"), kEditNotFound);
    EXPECT_EQ(h.editor.Load(h.dos, "NODIR\\x.txt"), kEditBadName);
    EXPECT_EQ(h.editor.Load(h.dos, "big.txt"), kEditTooLarge);
    EXPECT_EQ(h.editor.Load(h.dos, "lines.txt"), kEditTooLarge);
    EXPECT_EQ(h.editor.Load(h.dos, "DIR"), kEditReadError);
    // A refused load leaves the text that was there.
    EXPECT_EQ(h.editor.Bytes(), "a\r\nb\r\n");
}

// The text may not grow past what the editor can load: such a change is refused
// with a message and the text stays as it was, so every save can be opened again.
TEST(EditorFile, GrowthPastTheLimitsIsRefused) {
    const uint8_t kK = Ctrl('K'), kQ = Ctrl('Q');
    const std::string tooLarge = "File too large.||An edited file holds at most 12 bytes.";
    const std::string tooMany = "Too many lines.||An edited file holds at most 3 lines.";
    struct Case {
        const char* what;
        std::string text;
        std::vector<Step> steps;
        std::string expect;  // the text afterwards, "|" at the cursor
        std::vector<std::string> messages;
    } cases[] = {
        {"typing up to the size and one more", "0123456789", {key::kEnd, "ab", "c"}, "0123456789ab|", {tooLarge}},
        {"overwriting at the size", "0123456789ab", {key::kIns, "xy"}, "xy|23456789ab", {}},
        {"a line end past the size", "0123456789ab", {key::kEnd, key::kEnter}, "0123456789ab|", {tooLarge}},
        {"a line end after the third line is no line", "1\n2\n3", {key::kCtrlPgDn, key::kEnter}, "1\n2\n3\n|", {}},
        {"a line end inside the third line", "1\n2\n34", {key::kCtrlPgDn, key::kLeft, key::kEnter}, "1\n2\n3|4",
         {tooMany}},
        {"typing on the empty line after the last end", "1\n2\n3\n", {key::kCtrlPgDn, "x"}, "1\n2\n3\n|",
         {tooMany}},
        {"a block copied past the size", "abcdefg", {kK, 'b', key::kEnd, kK, 'k', kK, 'c'}, "abcdefg|", {tooLarge}},
        {"replacing stops at the size", "a-b-c-d", {kQ, 'a', "-", key::kEnter, "+++", key::kEnter, "gn", key::kEnter},
         "a+++b+++|c-d", {tooLarge}},
        {"deleting always goes", "0123456789ab", {key::kDel, key::kEnd, key::kBackspace}, "123456789a|", {}},
        {"moving a block keeps the size", "0123456789ab", {kK, 'b', key::kRight, kK, 'k', key::kEnd, kK, 'v'},
         "123456789ab|0", {}},
    };
    for (const Case& c : cases) {
        EditorSettings small;
        small.maxBytes = 12;
        small.maxLines = 3;
        EditorHarness h(small);
        h.editor.SetText(c.text);
        Play(h, c.steps);
        EXPECT_EQ(h.Finish(), kDone) << c.what;
        EXPECT_EQ(h.WithCursor(), c.expect) << c.what;
        EXPECT_EQ(h.messages, c.messages) << c.what;
        EXPECT_EQ(h.editor.Text().SerializedSize(), h.editor.Bytes().size()) << c.what;
    }
}

// A text grown to the very limits is saved and opened again.
TEST(EditorFile, ATextAtTheLimitsOpensAgain) {
    EditorSettings small;
    small.maxBytes = 13;
    small.maxLines = 3;
    FileHarness h(small);
    h.tmp.WriteFile("doc.txt", "ab\r\n");
    ASSERT_EQ(h.editor.Load(h.dos, "doc.txt"), kEditLoaded);
    Play(h, {key::kCtrlPgDn, "cd", key::kEnter, "efg", key::kEnter, "h"});
    h.Finish();
    EXPECT_EQ(h.editor.Bytes(), "ab\r\ncd\r\nefg\r\n") << "the h refused";
    ASSERT_EQ(h.editor.Save(h.dos, "doc.txt"), kDosOk);
    EXPECT_EQ(h.editor.Load(h.dos, "doc.txt"), kEditLoaded);
    EXPECT_EQ(h.editor.Bytes(), "ab\r\ncd\r\nefg\r\n");
}

TEST(EditorFile, SavingClearsTheMarkAndAFailureKeepsEverything) {
    FileHarness h;
    h.tmp.WriteFile("doc.txt", "one\n");
    ASSERT_EQ(h.editor.Load(h.dos, "doc.txt"), kEditLoaded);
    Play(h, {key::kEnd, " more"});
    h.Finish();
    EXPECT_TRUE(h.editor.Modified());
    ASSERT_EQ(h.editor.Save(h.dos, "doc.txt"), kDosOk);
    EXPECT_FALSE(h.editor.Modified());
    EXPECT_EQ(h.tmp.ReadFile("doc.txt"), "one more\n");

    Play(h, {"!"});
    h.Finish();
    ASSERT_EQ(h.dos.SetAttr("doc.txt", kAttrReadOnly), kDosOk);
    EXPECT_EQ(h.editor.Save(h.dos, "doc.txt"), kDosAccessDenied);
    EXPECT_TRUE(h.messages.empty()) << "the caller asks about a failure";
    EXPECT_TRUE(h.editor.Modified());
    EXPECT_EQ(h.editor.Bytes(), "one more!\n");
    EXPECT_EQ(h.tmp.ReadFile("doc.txt"), "one more\n");
}

TEST(EditorFile, Utf8AndCp437FilesKeepEveryByteNotEdited) {
    FileHarness h;
    // Typing "é" into a UTF-8 file writes C3 A9; the rest, CR LF and all, stays.
    h.tmp.WriteFile("utf8.txt", "na\xC3\xAFve \xE2\x80\x94 caf\r\n\xE6\xBC\xA2\r\n");
    ASSERT_EQ(h.editor.Load(h.dos, "utf8.txt"), kEditLoaded);
    EXPECT_EQ(h.editor.Encoding(), TextEncoding::Utf8);
    Play(h, {key::kRight, key::kRight, key::kRight});
    h.Finish();
    EXPECT_EQ(h.editor.Column(), 4) << "three characters, four bytes";
    Play(h, {key::kEnd, "\x82"});
    h.Finish();
    ASSERT_EQ(h.editor.Save(h.dos, "utf8.txt"), kDosOk);
    EXPECT_EQ(h.tmp.ReadFile("utf8.txt"), "na\xC3\xAFve \xE2\x80\x94 caf\xC3\xA9\r\n\xE6\xBC\xA2\r\n");

    // A CP437 file with every byte from 80h up goes back byte for byte.
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
    const std::string cp437 = "caf\x82\r\n" + high + "\r\n";
    h.tmp.WriteFile("dos.txt", cp437);
    ASSERT_EQ(h.editor.Load(h.dos, "dos.txt"), kEditLoaded);
    EXPECT_EQ(h.editor.Encoding(), TextEncoding::Cp437);
    Play(h, {key::kEnd, "x", key::kBackspace});
    h.Finish();
    ASSERT_EQ(h.editor.Save(h.dos, "dos.txt"), kDosOk);
    EXPECT_EQ(h.tmp.ReadFile("dos.txt"), cp437);
}

TEST(EditorFile, CharactersCp437LacksAreSavedAsUtf8OnlyInAUtf8File) {
    FileHarness h;
    h.tmp.WriteFile("utf8.txt", "caf\xC3\xA9\n");
    ASSERT_EQ(h.editor.Load(h.dos, "utf8.txt"), kEditLoaded);
    Play(h, {key::kEnd, Typed{" \u20ac \u6f22"}});
    h.Finish();
    ASSERT_EQ(h.editor.Save(h.dos, "utf8.txt"), kDosOk);
    EXPECT_EQ(h.tmp.ReadFile("utf8.txt"), "caf\xC3\xA9 \xE2\x82\xAC \xE6\xBC\xA2\n");

    // A CP437 file gets no UTF-8 bytes: what it cannot hold is a question mark.
    h.tmp.WriteFile("dos.txt", "caf\x82\r\n");
    ASSERT_EQ(h.editor.Load(h.dos, "dos.txt"), kEditLoaded);
    Play(h, {key::kEnd, Typed{" \u20ac\u00e8"}});
    h.Finish();
    ASSERT_EQ(h.editor.Save(h.dos, "dos.txt"), kDosOk);
    EXPECT_EQ(h.tmp.ReadFile("dos.txt"), "caf\x82 ?\x8A\r\n");
}

// Every step of a save that can fail leaves the file on disk, the text in the
// editor, its modified mark and the folder as they were (what is said about it
// is the caller's question).
TEST(EditorFile, EachFailedStepOfASaveLosesNothing) {
    struct Case {
        const char* what;
        DosCall call;
        int err;
    } cases[] = {
        {"no room for the new file", DosCall::Open, ENOSPC},
        {"the disk fills", DosCall::Write, ENOSPC},
        {"the flush fails", DosCall::Flush, EIO},
        {"the close fails", DosCall::Close, EIO},
        {"the rename fails", DosCall::Rename, EXDEV},
    };
    for (const Case& c : cases) {
        FileHarness h;
        h.tmp.WriteFile("doc.txt", "one\r\ntwo\r\n");
        ASSERT_EQ(h.editor.Load(h.dos, "doc.txt"), kEditLoaded);
        Play(h, {"new "});
        h.Finish();
        h.dos.Faults().FailNth(c.call, 1, c.err);
        EXPECT_NE(h.editor.Save(h.dos, "doc.txt"), kDosOk) << c.what;
        h.dos.Faults().Reset();
        EXPECT_EQ(h.tmp.ReadFile("doc.txt"), "one\r\ntwo\r\n") << c.what;
        EXPECT_EQ(h.editor.Bytes(), "new one\r\ntwo\r\n") << c.what;
        EXPECT_TRUE(h.editor.Modified()) << c.what;
        EXPECT_TRUE(h.messages.empty()) << c.what;
        DosFindState st;
        DosDirEntry e;
        std::vector<std::string> names;
        if (h.dos.FindFirst("*.*", kAttrHidden | kAttrSystem, st) == kDosOk)
            while (h.dos.FindNext(st, e) == kDosOk) names.push_back(e.hostName);
        EXPECT_EQ(names, std::vector<std::string>{"doc.txt"}) << c.what;
        // The next save goes through.
        EXPECT_EQ(h.editor.Save(h.dos, "doc.txt"), kDosOk) << c.what;
        EXPECT_EQ(h.tmp.ReadFile("doc.txt"), "new one\r\ntwo\r\n") << c.what;
    }
}

}  // namespace
}  // namespace wyn::test
