// Loading into the editor and writing back, through the DOS layer.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"
#include "tests/kit/editor/editor_fixture.h"

namespace wyn::test {
namespace {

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
    h.tmp.WriteFile("lines.txt", "1\n2\n3\n");
    h.tmp.MakeDir("DIR");
    EXPECT_EQ(h.editor.Load(h.dos, "ok.txt"), kEditLoaded);
    EXPECT_EQ(h.editor.Bytes(), "a\r\nb\r\n");
    EXPECT_FALSE(h.editor.Modified());
    EXPECT_EQ(h.editor.Load(h.dos, "none.txt"), kEditNotFound);
    EXPECT_EQ(h.editor.Load(h.dos, "NODIR\\x.txt"), kEditBadName);
    EXPECT_EQ(h.editor.Load(h.dos, "big.txt"), kEditTooLarge);
    EXPECT_EQ(h.editor.Load(h.dos, "lines.txt"), kEditTooLarge);  // four lines with the empty last one
    EXPECT_EQ(h.editor.Load(h.dos, "DIR"), kEditReadError);
    // A refused load leaves the text that was there.
    EXPECT_EQ(h.editor.Bytes(), "a\r\nb\r\n");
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
    EXPECT_EQ(h.messages, std::vector<std::string>{"|Unable to save the file.|Access denied."});
    EXPECT_TRUE(h.editor.Modified());
    EXPECT_EQ(h.editor.Bytes(), "one more!\n");
    EXPECT_EQ(h.tmp.ReadFile("doc.txt"), "one more\n");
}

}  // namespace
}  // namespace wyn::test
