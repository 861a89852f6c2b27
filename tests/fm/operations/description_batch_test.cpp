// Description changes gathered over a whole operation: the same bytes as the
// changes made one at a time, one rewrite a directory, and failures that keep
// what the user had.
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fm/operations/delete_files.h"
#include "fm/file_services/descriptions.h"
#include "fm/operations/op_fixture.h"
#include "support/file_size_limit.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::OpFixture;

struct Change {
    const char* path;
    const char* text;  // nullptr: RemoveDescription; "" sets an empty text (which removes)
};

DosCode Apply(const Dos& dos, const Change& c) {
    return c.text ? SetDescription(dos, c.path, c.text) : RemoveDescription(dos, c.path);
}

struct DescriptionBatchTest : OpFixture, ::testing::Test {
    // The description file's bytes after the changes, or nullopt when there is none.
    std::optional<std::string> Run(const std::optional<std::string>& before, const std::vector<Change>& changes,
                                   bool batched) {
        std::filesystem::remove(tmp / "descript.ion");
        if (before) tmp.WriteFile("descript.ion", *before);
        dos.Faults().Reset();
        {
            std::optional<DescriptionBatch> batch;
            if (batched) batch.emplace(dos);
            for (const Change& c : changes) EXPECT_EQ(Apply(dos, c), kDosOk) << c.path;
            if (batched) {
                // Nothing written yet; the files' own descriptions already read as changed.
                EXPECT_EQ(tmp.Exists("descript.ion") ? std::optional(tmp.ReadFile("descript.ion")) : std::nullopt,
                          before);
                for (const Change& c : changes) {
                    if (c.text && std::string(c.text).find('!') == std::string::npos) {
                        EXPECT_EQ(GetDescription(dos, c.path), LastText(changes, c.path)) << c.path;
                    }
                }
                EXPECT_TRUE(batch->Finish().empty());
            }
        }
        EXPECT_FALSE(tmp.Exists("descript.)$("));
        if (!tmp.Exists("descript.ion")) return std::nullopt;
        return tmp.ReadFile("descript.ion");
    }
    static std::string LastText(const std::vector<Change>& changes, const std::string& path) {
        std::string text;
        for (const Change& c : changes)
            if (c.path == path) text = c.text ? c.text : "";
        return text;
    }
};

// Each sequence of changes gives the bytes the same changes give one at a time
// (texts with "!" are left out of the read-back check: they are set again later).
TEST_F(DescriptionBatchTest, GatheredChangesGiveTheBytesOfChangesMadeOneAtATime) {
    const std::string file = "a.txt Aye\r\n  b.txt Bee  \r\nNOBLANK\r\nc.txt See\r\nd.txt Dee\r\n";
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"several removed", file, {{"C:\\A.TXT", nullptr}, {"C:\\C.TXT", nullptr}, {"C:\\Z.TXT", nullptr}}},
        {"every line removed", "a.txt A\r\nb.txt B\r\n", {{"C:\\B.TXT", nullptr}, {"C:\\A.TXT", nullptr}}},
        {"lines appended keep the others byte for byte", "  b.txt Bee  \n\nNOBLANK",
         {{"C:\\X.TXT", "Ex"}, {"C:\\Y.TXT", "Why"}}},
        {"replaced and appended", file, {{"C:\\D.TXT", "Now"}, {"C:\\E.TXT", "New"}, {"C:\\A.TXT", "Again"}}},
        {"set twice: the last text, at the end", file, {{"C:\\B.TXT", "one!"}, {"C:\\E.TXT", "E"}, {"C:\\B.TXT", "two"}}},
        {"set then removed", file, {{"C:\\E.TXT", "E!"}, {"C:\\E.TXT", nullptr}, {"C:\\A.TXT", ""}}},
        {"removed then set", file, {{"C:\\C.TXT", nullptr}, {"C:\\C.TXT", "back"}}},
        {"no file yet", std::nullopt, {{"C:\\A.TXT", "A"}, {"C:\\B.TXT", nullptr}, {"C:\\C.TXT", "C"}}},
        {"nothing to remove", file, {{"C:\\Q.TXT", nullptr}, {"C:\\R.TXT", ""}}},
        {"a rename: the old line goes, the new one comes", file, {{"C:\\NEW.TXT", "Bee"}, {"C:\\B.TXT", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> oneAtATime = Run(c.before, c.changes, false);
        const std::optional<std::string> gathered = Run(c.before, c.changes, true);
        EXPECT_EQ(gathered, oneAtATime);
        EXPECT_LE(dos.Faults().Calls(DosCall::Rename), 1);  // at most one rewrite
    }
}

// A directory's gathered lines are written before anything reads them whole
// (a tree copy reads the source's lines at once).
TEST_F(DescriptionBatchTest, LinesReadWholeIncludeTheGatheredChanges) {
    tmp.WriteFile("descript.ion", "a.txt A\r\n");
    DescriptionBatch batch(dos);
    ASSERT_EQ(SetDescription(dos, "C:\\B.TXT", "B"), kDosOk);
    ASSERT_EQ(RemoveDescription(dos, "C:\\A.TXT"), kDosOk);
    EXPECT_EQ(tmp.ReadFile("descript.ion"), "a.txt A\r\n");
    EXPECT_EQ(ReadDescriptionFile(dos, "C:\\"), std::vector<std::string>{"b.txt B"});
    EXPECT_TRUE(batch.Finish().empty());
    EXPECT_EQ(tmp.ReadFile("descript.ion"), "b.txt B\r\n");
}

// Look-ups during an operation read the description file once while it stays
// unchanged, and again once anything (another program) changed it.
TEST_F(DescriptionBatchTest, LookUpsReadTheFileOnceWhileItIsUnchanged) {
    std::string lines;
    for (int i = 0; i < 50; ++i) lines += "f" + std::to_string(i) + ".txt text " + std::to_string(i) + "\r\n";
    tmp.WriteFile("descript.ion", lines);
    DescriptionBatch batch(dos);
    dos.Faults().Reset();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(GetDescription(dos, "C:\\F" + std::to_string(i) + ".TXT"), "text " + std::to_string(i));
    EXPECT_EQ(GetDescription(dos, "C:\\NONE.TXT"), "");
    EXPECT_EQ(dos.Faults().Calls(DosCall::Open), 1);
    tmp.WriteFile("descript.ion", "f1.txt changed\r\n");
    EXPECT_EQ(GetDescription(dos, "C:\\F1.TXT"), "changed");
    EXPECT_EQ(GetDescription(dos, "C:\\F2.TXT"), "");
    std::filesystem::remove(tmp / "descript.ion");
    EXPECT_EQ(GetDescription(dos, "C:\\F1.TXT"), "");
}

// The bulk delete of many described files rewrites the description file once,
// at the end, and the kept files keep their lines.
TEST_F(DescriptionBatchTest, ABulkDeleteRewritesTheDescriptionFileOnce) {
    std::string lines;
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.txt", i);
        names.push_back(name);
        tmp.WriteFile(name, "x");
        lines += std::string(name) + " about " + name + "\r\n";
    }
    tmp.WriteFile("descript.ion", lines);
    left.entries.clear();
    for (int i = 0; i < 60; ++i) {
        FileEntry e;
        e.name = names[static_cast<size_t>(i)];
        e.attr = kAttrArchive;
        e.selected = i % 4 != 0;
        left.selectedCount += e.selected;
        left.entries.push_back(e);
    }
    left.cursor = 1;
    ui.answers = {OpAnswer::Yes};
    dos.Faults().Reset();
    {
        DescriptionBatch batch(dos);
        DeleteFilesCommand(ctx, [](const DeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; }, nullptr);
        EXPECT_EQ(dos.Faults().Calls(DosCall::Rename), 0);
        EXPECT_TRUE(batch.Finish().empty());
    }
    EXPECT_EQ(dos.Faults().Calls(DosCall::Rename), 1);  // the one rewrite took the file's place
    std::string kept;
    for (int i = 0; i < 60; i += 4) kept += names[static_cast<size_t>(i)] + " about " + names[static_cast<size_t>(i)] + "\r\n";
    EXPECT_EQ(tmp.ReadFile("descript.ion"), kept);
}

// A rewrite the file refuses is refused by the call, as without a batch; one that
// fails at the end keeps the original and names its directory; lines only taken
// away elsewhere then stay, so that a moved file's line is never lost from both places.
TEST_F(DescriptionBatchTest, FailuresKeepTheDescriptionFiles) {
    tmp.MakeDir("to");
    tmp.WriteFile("descript.ion", "a.txt A\r\nb.txt B\r\n");
    ASSERT_EQ(dos.SetAttr("C:\\DESCRIPT.ION", kAttrReadOnly | kAttrHidden), kDosOk);
    {
        DescriptionBatch batch(dos);
        EXPECT_EQ(SetDescription(dos, "C:\\A.TXT", "New"), kDosAccessDenied);
        EXPECT_TRUE(batch.Finish().empty());
    }
    ASSERT_EQ(dos.SetAttr("C:\\DESCRIPT.ION", kAttrHidden), kDosOk);
    tmp.WriteFile("to/descript.ion", "old.txt Old\r\n");
    std::vector<std::string> failed;
    {
        DescriptionBatch batch(dos);
        // The moves' lines: in the target first, then out of the source.
        ASSERT_EQ(SetDescription(dos, "C:\\TO\\A.TXT", std::string(30, 'A')), kDosOk);
        ASSERT_EQ(RemoveDescription(dos, "C:\\A.TXT"), kDosOk);
        test::FileSizeLimit limit(16);  // the target's new file cannot be written
        failed = batch.Finish();
    }
    EXPECT_EQ(failed, std::vector<std::string>{"C:\\TO\\"});
    EXPECT_EQ(tmp.ReadFile("to/descript.ion"), "old.txt Old\r\n");
    EXPECT_EQ(tmp.ReadFile("descript.ion"), "a.txt A\r\nb.txt B\r\n");
    EXPECT_FALSE(tmp.Exists("to/descript.)$("));
}

}  // namespace
}  // namespace wyn
