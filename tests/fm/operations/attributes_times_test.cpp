// Change file attribute(s) and Change file time(s) over real files on drive C:.
#include <gtest/gtest.h>

#include <cerrno>

#include "fm/operations/attributes_change.h"
#include "fm/operations/file_times_change.h"
#include "fm/operations/op_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Names = std::vector<std::string>;

// Fixture for both commands: three files whose content is "data of " plus their name, so a test
// can later show that changing attributes or times never touched the data, plus a SUB folder in
// the panel.
struct FilesTest : test::OpFixture, ::testing::Test {
    FilesTest() {
        for (const char* n : {"a.txt", "b.txt", "c.txt"}) tmp.WriteFile(n, std::string("data of ") + n);
        test::FillPanel(left, {{"SUB", 0, true}, {"a.txt"}, {"b.txt"}, {"c.txt"}});
        tmp.MakeDir("SUB");
        // Tests that compare attribute bits skip themselves when the dos layer reports that
        // extended attributes are still off after this request.
        dos.UseExtendedAttributes(true);
    }
    // Sets the marks without clearing earlier ones and makes selectedCount the number of indexes
    // given, so callers pass the full set they want selected.
    void Select(std::initializer_list<int> indexes) {
        for (int i : indexes) left.entries[static_cast<size_t>(i)].selected = true;
        left.selectedCount = static_cast<int>(indexes.size());
    }
    uint8_t Attr(const char* name) {
        uint8_t a = 0;
        EXPECT_EQ(dos.GetAttr(std::string("C:\\") + name, a), kDosOk);
        // Masking with kEditableAttributes keeps bits the dialog cannot edit out of every
        // comparison.
        return a & kEditableAttributes;
    }
    DosStamp Stamp(const char* name) {
        DosStamp s;
        EXPECT_EQ(dos.GetStamp(std::string("C:\\") + name, s), kDosOk);
        return s;
    }
    // Builds an asker that records the prompt in shown and always answers with c, as if the user
    // pressed Ok with those boxes.
    AttributeAsker Choose(AttributeChoice c) {
        return [this, c](const AttributePrompt& p) {
            shown = p;
            return std::optional<AttributeChoice>(c);
        };
    }
    AttributePrompt shown;
};

TEST_F(FilesTest, OneFileTakesExactlyTheCheckedBits) {
    if (!dos.UsesExtendedAttributes()) GTEST_SKIP() << "no extended attributes here";
    // Archive and System are set first so the prompt's starting boxes can be checked and the
    // answer, ReadOnly plus Hidden, must clear both: one file takes exactly the checked bits.
    ASSERT_EQ(dos.SetAttr("C:\\A.TXT", kAttrArchive | kAttrSystem), kDosOk);
    left.cursor = 2;
    ChangeAttributes(ctx, Choose({kAttrReadOnly | kAttrHidden}));
    EXPECT_FALSE(shown.several);
    EXPECT_EQ(shown.name, "a.txt");
    EXPECT_EQ(shown.current & kEditableAttributes, kAttrArchive | kAttrSystem) << "the boxes start as the file is";
    EXPECT_EQ(Attr("a.txt"), kAttrReadOnly | kAttrHidden);
    // Ok with no change writes the same back.
    ChangeAttributes(ctx, [](const AttributePrompt& p) { return std::optional<AttributeChoice>(AttributeChoice{p.current}); });
    EXPECT_EQ(Attr("a.txt"), kAttrReadOnly | kAttrHidden);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FilesTest, SeveralFilesMergeClearOrTakeExactly) {
    if (!dos.UsesExtendedAttributes()) GTEST_SKIP() << "no extended attributes here";
    // The choice is the bits, then a merge flag, then a clear flag, as the three cases show.
    struct Case {
        const char* what;
        AttributeChoice choice;
        uint8_t a, b;  // after, from a = archive, b = archive + hidden
    };
    // Example for "clear removes": b starts as archive plus hidden; clearing hidden leaves
    // archive. "Neither sets exactly" replaces both files' bits with system alone.
    const Case cases[] = {
        {"merge adds", {kAttrReadOnly, true, false}, kAttrArchive | kAttrReadOnly,
         kAttrArchive | kAttrHidden | kAttrReadOnly},
        {"clear removes", {kAttrHidden, true, true}, kAttrArchive, kAttrArchive},
        {"neither sets exactly", {kAttrSystem, false, false}, kAttrSystem, kAttrSystem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets all three files and refills the panel, because the case before changed
        // the bits and cleared the marks.
        ASSERT_EQ(dos.SetAttr("C:\\A.TXT", kAttrArchive), kDosOk);
        ASSERT_EQ(dos.SetAttr("C:\\B.TXT", kAttrArchive | kAttrHidden), kDosOk);
        ASSERT_EQ(dos.SetAttr("C:\\C.TXT", kAttrArchive), kDosOk);
        test::FillPanel(left, {{"a.txt", 0, false, true}, {"b.txt", 0, false, true}, {"c.txt"}});
        ChangeAttributes(ctx, Choose(c.choice));
        EXPECT_TRUE(shown.several);
        EXPECT_EQ(shown.count, 2);
        EXPECT_EQ(Attr("a.txt"), c.a);
        EXPECT_EQ(Attr("b.txt"), c.b);
        EXPECT_EQ(Attr("c.txt"), kAttrArchive) << "not selected";
        EXPECT_EQ(left.selectedCount, 0) << "the files changed are done with";
    }
}

TEST_F(FilesTest, ARefusedAttributeChangeIsReported) {
    Select({1, 2, 3});
    // The second SetAttr call fails with EPERM, which lands on b.txt; the files before and after
    // it are still changed.
    dos.Faults().FailNth(DosCall::SetAttr, 2, EPERM);
    ChangeAttributes(ctx, Choose({kAttrReadOnly, true, false}));
    EXPECT_EQ(ui.failures, Names{"Unable to set file attributes|on b.txt.|Access denied"});
    EXPECT_EQ(Attr("a.txt") & kAttrReadOnly, kAttrReadOnly);
    EXPECT_EQ(Attr("c.txt") & kAttrReadOnly, kAttrReadOnly) << "the others follow";
    EXPECT_EQ(test::SelectedNames(left), Names{"b.txt"}) << "only the file that failed stays selected";
    dos.Faults().Reset();
    test::FillPanel(left, {{"a.txt"}});
    // With a single file the failure text drops the file name and Skip all is not offered.
    dos.Faults().FailNth(DosCall::SetAttr, 1, EPERM);
    ChangeAttributes(ctx, Choose({0}));
    ASSERT_EQ(ui.failures.size(), 2u);
    EXPECT_EQ(ui.failures.back(), "Unable to set file attributes.||File Access Denied.|Access denied");
    EXPECT_FALSE(ui.failuresOfferedSkipAll.back()) << "one file";
    EXPECT_EQ(tmp.ReadFile("a.txt"), "data of a.txt");
}

TEST_F(FilesTest, NothingForADirectoryOrACancel) {
    int asked = 0;
    // Returning no choice stands for Cancel; asked counts how often a dialog appeared.
    const AttributeAsker cancel = [&](const AttributePrompt&) {
        ++asked;
        return std::optional<AttributeChoice>();
    };
    left.cursor = 1;  // SUB
    ChangeAttributes(ctx, cancel);
    // A directory under the cursor opens no dialog at all.
    EXPECT_EQ(asked, 0);
    const uint8_t before = Attr("a.txt");
    left.cursor = 2;
    ChangeAttributes(ctx, cancel);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Attr("a.txt"), before);
}

TEST(FileTimeFields, DatesAndTimes) {
    struct Case {
        const char* time;
        const char* date;
        const char* error;  // nullptr: accepted
        const char* back;   // the date the stamp shows
    };
    // Dates run from 1980 to 2107. The leap rule is the full Gregorian one: 1900 and 2100 are
    // refused and 2000 is accepted. A two-digit year of 80 or more means 19xx and lower means
    // 20xx, so "  79" becomes 2079 and "  80" becomes 1980.
    const Case cases[] = {
        {"12:00:00", "02/29/1996", nullptr, "02/29/1996"},
        {"12:00:00", "02/29/1900", "Invalid date entered.", nullptr},
        {"12:00:00", "04/31/1996", "Invalid date entered.", nullptr},
        {"12:00:00", "13/01/1996", "Invalid date entered.", nullptr},
        {"12:00:00", "00/10/1996", "Invalid date entered.", nullptr},
        {"12:00:00", "01/00/1996", "Invalid date entered.", nullptr},
        {"12:00:00", "12/31/1979", "Invalid date entered.", nullptr},
        {"12:00:00", "01/01/2108", "Invalid date entered.", nullptr},
        {"12:00:00", "12/31/2107", nullptr, "12/31/2107"},
        {"12:00:00", "02/29/2100", "Invalid date entered.", nullptr},
        {"12:00:00", "02/29/2000", nullptr, "02/29/2000"},
        {"12:00:00", "06/15/  96", nullptr, "06/15/1996"},
        {"12:00:00", "06/15/  79", nullptr, "06/15/2079"},
        {"12:00:00", "06/15/  80", nullptr, "06/15/1980"},
        {"12:00:00", "06/15/    ", "Invalid date entered.", nullptr},
        {"25:70:99", "06/15/1996", "Invalid time entered.", nullptr},
        {"23:59:59", "06/15/1996", nullptr, "06/15/1996"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.date);
        std::string error;
        const std::optional<DosStamp> s = StampOfFields({c.time, c.date}, error);
        if (c.error) {
            EXPECT_FALSE(s);
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(s);
            EXPECT_EQ(FieldsOfStamp(*s).date, c.back);
        }
    }
    std::string error;
    // The seconds are halved when stored, so 59 reads back as 58.
    EXPECT_EQ(FieldsOfStamp(*StampOfFields({"23:59:59", "01/02/2003"}, error)).time, "23:59:58")
        << "DOS keeps seconds in two-second units";
}

TEST_F(FilesTest, TimesOfOneAndOfSeveralFiles) {
    // A fixed stamp stands for "now", which the several-files dialog starts from.
    const DosStamp now = *[] {
        std::string e;
        return StampOfFields({"08:30:00", "03/04/2005"}, e);
    }();
    std::vector<TimePrompt> prompts;
    // Each call records the prompt and returns the next scripted answer. Once the answers run out
    // it returns nothing, which cancels the dialog.
    const auto typing = [&](std::vector<TimeFields> answers) {
        return [&prompts, answers, n = size_t{0}](const TimePrompt& p) mutable -> std::optional<TimeFields> {
            prompts.push_back(p);
            if (n >= answers.size()) return std::nullopt;
            return answers[n++];
        };
    };
    // One file: its own stamp first; a bad date is refused and asked again on the date.
    ASSERT_EQ(dos.SetStamp("C:\\A.TXT", now), kDosOk);
    left.cursor = 2;
    // The first answer has 02/30/1999, which is refused with a message and asked again with the
    // cursor on the date. The second answer is then written.
    ChangeFileTimes(ctx, typing({{"10:11:12", "02/30/1999"}, {"10:11:12", "12/24/1999"}}), DosStamp{});
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].prompt, "Change \"a.txt\"'s time to:");
    EXPECT_EQ(prompts[0].fields.date, "03/04/2005");
    EXPECT_EQ(prompts[0].fields.time, "08:30:00");
    EXPECT_TRUE(prompts[1].onDate);
    EXPECT_EQ(prompts[1].fields.date, "02/30/1999") << "the dialog keeps what was typed";
    EXPECT_EQ(ui.messages, Names{"Invalid date entered."});
    EXPECT_EQ(FieldsOfStamp(Stamp("a.txt")).date, "12/24/1999");
    EXPECT_EQ(FieldsOfStamp(Stamp("a.txt")).time, "10:11:12");

    // Several: they start at now, each is set, read back into its entry and deselected.
    prompts.clear();
    Select({2, 3});
    // The third argument is the stamp the dialog starts from when several files are selected. For
    // a single file it is ignored and the file's own stamp is shown.
    ChangeFileTimes(ctx, typing({{"01:02:04", "05/06/2040"}}), now);
    EXPECT_EQ(prompts[0].prompt, "Change 2 files' times to:");
    EXPECT_EQ(prompts[0].fields.date, "03/04/2005");
    for (const char* n : {"b.txt", "c.txt"}) EXPECT_EQ(FieldsOfStamp(Stamp(n)).date, "05/06/2040") << n;
    // The entry's time packs the DOS date into the high 16 bits and the DOS time into the low 16
    // bits, read back from the file after it was set.
    EXPECT_EQ(left.entries[2].time, (uint32_t{Stamp("b.txt").date} << 16) | Stamp("b.txt").time);
    EXPECT_EQ(left.selectedCount, 0);
    EXPECT_EQ(FieldsOfStamp(Stamp("a.txt")).date, "12/24/1999") << "not selected";
}

TEST_F(FilesTest, ATimeThatCannotBeSetIsReportedAndStaysSelected) {
    // Answers every prompt with the same fields, so a refused file cannot end the loop by running
    // out of answers.
    const auto once = [](TimeFields f) {
        return [f](const TimePrompt&) { return std::optional<TimeFields>(f); };
    };
    Select({1, 2, 3});
    // The second SetStamp call fails, on b.txt. c.txt is still set, and only b.txt keeps its mark,
    // so selectedCount drops to 1.
    dos.Faults().FailNth(DosCall::SetStamp, 2, EPERM);
    ChangeFileTimes(ctx, once({"01:00:00", "01/01/2001"}), DosStamp{});
    EXPECT_EQ(ui.failures, Names{"Unable to set file time|on b.txt.|Access denied"});
    EXPECT_EQ(test::SelectedNames(left), Names{"b.txt"});
    EXPECT_EQ(left.selectedCount, 1);
    EXPECT_EQ(FieldsOfStamp(Stamp("c.txt")).date, "01/01/2001");
    dos.Faults().Reset();
    test::FillPanel(left, {{"a.txt"}});
    dos.Faults().FailNth(DosCall::SetStamp, 1, EPERM);
    ChangeFileTimes(ctx, once({"01:00:00", "01/01/2001"}), DosStamp{});
    ASSERT_EQ(ui.failures.size(), 2u);
    // For a single file the failure shows the DOS error code (5 for EPERM here) instead of naming
    // the file.
    EXPECT_EQ(ui.failures.back(), "DOS Error code: 5|Access denied");
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) EXPECT_EQ(tmp.ReadFile(n), std::string("data of ") + n);
}

TEST_F(FilesTest, EscStopsBetweenFiles) {
    Select({1, 2, 3});
    // A pending Esc (27) is only seen between files: a.txt is already set, and b.txt and c.txt
    // keep their marks untouched.
    ui.keys = {27};
    ChangeFileTimes(ctx, [](const TimePrompt&) { return std::optional<TimeFields>({"01:00:00", "01/01/2001"}); },
                    DosStamp{});
    EXPECT_EQ(FieldsOfStamp(Stamp("a.txt")).date, "01/01/2001");
    EXPECT_NE(FieldsOfStamp(Stamp("b.txt")).date, "01/01/2001");
    EXPECT_EQ(test::SelectedNames(left), (Names{"b.txt", "c.txt"}));
}

// The commands as the program runs them, from their top: the UI's dialogs
// (here scripted) give the answers, the disk and the result show the work,
// and Cancel changes nothing.
TEST_F(FilesTest, TheCommandsTakeTheirAnswersFromTheUi) {
    Select({1, 2});
    // The second answer, no choice, is used by the second AttributesCommand call below as Cancel.
    ui.attributeAnswers = {AttributeChoice{kAttrReadOnly, true, false}, std::nullopt};
    // After a change the command asks for the panels to be reread. The cancelled run below asks
    // only for a redraw.
    EXPECT_TRUE(AttributesCommand(ctx).refresh & kRefreshReread);
    EXPECT_EQ(ui.attributeTexts, (Names{"Setting attributes for 2 files."}));
    EXPECT_TRUE(Attr("a.txt") & kAttrReadOnly);
    EXPECT_TRUE(Attr("b.txt") & kAttrReadOnly);
    EXPECT_FALSE(Attr("c.txt") & kAttrReadOnly);
    Select({1, 2});  // the files changed lost their marks
    EXPECT_EQ(AttributesCommand(ctx).refresh, unsigned{kRefreshPanels}) << "Cancel";

    // The first FileTimeCommand call uses the first answer. The second call, on c.txt under the
    // cursor, gets no answer and so cancels.
    ui.timeAnswers = {TimeFields{"01:02:04", "05/06/2040"}, std::nullopt};
    // Unlike the attribute command, the time command asks only for a panel redraw even after
    // changing files.
    EXPECT_EQ(FileTimeCommand(ctx).refresh, unsigned{kRefreshPanels});
    ASSERT_EQ(ui.timePrompts.size(), 1u);
    EXPECT_EQ(ui.timePrompts[0].prompt, "Change 2 files' times to:");
    for (const char* n : {"a.txt", "b.txt"}) EXPECT_EQ(FieldsOfStamp(Stamp(n)).date, "05/06/2040") << n;
    EXPECT_NE(FieldsOfStamp(Stamp("c.txt")).date, "05/06/2040");
    left.cursor = 4;
    const DosStamp before = Stamp("c.txt");
    FileTimeCommand(ctx);  // cancelled
    // The cancelled run leaves c.txt's date as it was and reports no failure.
    EXPECT_EQ(FieldsOfStamp(Stamp("c.txt")).date, FieldsOfStamp(before).date);
    EXPECT_TRUE(ui.failures.empty());
}

}  // namespace
}  // namespace wyn
