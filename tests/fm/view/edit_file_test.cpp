/*
 * Tests for the file editor, the folder-info editor and the new-file prompt, each run to
 * completion on a headless console fed with scripted keys. EditHarness ties a temporary directory
 * (mapped as drive C), the DOS layer over it, a scripted dialog object and the input into one
 * EditContext. Keys queued with Keys or Type run first; ThenKeys adds an idle task that snapshots
 * the screen each time the input runs dry and then feeds the next batch. Once the batches run out,
 * the console closes when empty. Each test then checks the file on disk, the recorded dialog
 * traffic and the saved screens.
 */
#include "fm/view/edit_file.h"

#include "common/config/colour_table.h"
#include "fm/view/edit_new_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>

#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "support/key_events.h"
#include "support/temp_dir.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Alt-F2 and Ctrl-F2 are taken as one past the Alt-F1 and Ctrl-F1 codes, so the F-key codes within
// each modifier group are expected to run in order.
constexpr uint8_t kF2 = key::kF2, kAltF2 = key::kAltF1 + 1, kCtrlF2 = key::kCtrlF1 + 1;

// Stands in for every dialog the editor can raise: each call is recorded so tests can assert on
// its text, and answers come from queues the test fills beforehand.
class ScriptedEditDialogs final : public EditDialogs {
public:
    std::deque<uint8_t> answers;
    std::vector<std::string> messages, questions;
    std::vector<int> help;
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    // The answer codes the cases below rely on are 0 for Yes, 1 for No and 2 for Cancel, so an
    // empty queue answers No to every further question.
    uint8_t AskYesNoCancel(std::string_view text) override {
        questions.emplace_back(text);
        if (answers.empty()) return 1;
        const uint8_t a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowHelp(int topic) override { help.push_back(topic); }
    // Skip once the answers run out.
    std::deque<uint8_t> failAnswers;
    std::vector<std::string> failures;  // "text|reason"
    // The cases below use 0 for Retry, 1 for Skip and 2 for Stop.
    uint8_t AskFailure(std::string_view text, std::string_view reason) override {
        failures.push_back(std::string(text) + "|" + std::string(reason));
        if (failAnswers.empty()) return 1;
        const uint8_t a = failAnswers.front();
        failAnswers.pop_front();
        return a;
    }
};

// Members are built in declaration order, so ctx must stay after dos and dialogs because it takes
// references to them (input comes from the base).
struct EditHarness : test::HeadlessHost {
    test::TempDir dir;
    // Drive C is the temporary directory, so a relative name such as doc.txt is reported as
    // C:\DOC.TXT in the status row and in failure prompts.
    Dos dos{{{'C', dir.path()}}, dir.path()};
    ScriptedEditDialogs dialogs;
    EditContext ctx{input, dos, dialogs};
    std::vector<std::vector<std::string>> screens;  // kept each time the keys ran out

    // Without this the first moment the key queue empties would close the console, before ThenKeys
    // could supply its later batches.
    EditHarness() { console.SetCloseWhenEmpty(false); }
    void Keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) console.PushKey(test::EventFor(c));
    }
    void Type(std::string_view text) {
        for (char c : text) console.PushKey(test::EventFor(static_cast<uint8_t>(c)));
    }
    // Keeps the screen whenever the keys run out, then gives the next batch.
    std::vector<std::vector<uint8_t>> batches;
    size_t nextBatch = 0;
    // Example: {{kF2}, {kIns, kAltF2}} gives screens[0] after the first keys, then F2; screens[1]
    // after the save, then Ins and Alt-F2; a third dry spell closes the console.
    void ThenKeys(std::vector<std::vector<uint8_t>> later) {
        batches = std::move(later);
        // The input runs a copy of each task: the count of batches given lives here.
        input.AddIdleTask([this] {
            // Skipping while keys are pending makes each snapshot show the state after a whole
            // batch has been handled, not part of one.
            if (console.PendingInput() != 0) return;
            size_t& n = nextBatch;
            std::vector<std::string> rows;
            // screens[i][r - 1] holds row r, so index 0 is the top status row and index 24 the
            // bottom row.
            for (int r = 1; r <= 25; ++r) rows.push_back(console.Video().RowText(r));
            screens.push_back(rows);
            if (n < batches.size()) {
                for (uint8_t c : batches[n++]) console.PushKey(test::EventFor(c));
            } else {
                console.SetCloseWhenEmpty(true);
            }
        });
    }
};

// Truncates as well as pads, so nested calls build fixed-width fields of a status row.
std::string Pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

TEST(EditFile, StatusRowsBeforeAndAfterASave) {
    EditHarness h;
    h.dir.WriteFile("doc.txt", "hello\r\nworld\r\n");
    // The background is filled first so the final check can prove the editor restores what was
    // beneath it.
    h.console.Video().Fill(1, 1, 80, 25, '.', 0x1E);
    h.Keys({key::kDown, key::kEnd, '!'});
    h.ThenKeys({{kF2}, {key::kIns, kAltF2}});
    EditFile(h.ctx, "doc.txt");
    ASSERT_GE(h.screens.size(), 2u);
    const auto& before = h.screens[0];
    EXPECT_EQ(before[0], Pad(Pad(Pad("Wyn Text Editor", 30) + Pad("Line: 2", 12) + Pad(" Col: 7", 10), 60) + "INW", 80));
    // The leading '*' marks unsaved changes; after F2 the same place holds a blank.
    EXPECT_EQ(before[24], Pad("*C:\\DOC.TXT     (2 lines)", 80));
    EXPECT_EQ(before[2].substr(0, 7), "world! ");
    EXPECT_EQ(h.screens[1][24], Pad(" C:\\DOC.TXT     (2 lines)", 80));
    // The CRLF line endings of the loaded file are kept on save.
    EXPECT_EQ(h.dir.ReadFile("doc.txt"), "hello\r\nworld!\r\n");
    EXPECT_TRUE(h.dialogs.questions.empty());
    // The screen beneath is back.
    EXPECT_EQ(h.console.Video().RowText(12), std::string(80, '.'));
}

// Another program appends to the file while it is open: F2 asks before it
// overwrites what that program wrote.
TEST(EditFile, ASaveOverAFileChangedSinceItWasLoadedAsksFirst) {
    // The idle task below appends to the file on the first dry spell, after 'X' is typed and
    // before F2 arrives from ThenKeys.
    struct Case {
        const char* what;
        std::deque<uint8_t> answers;  // to the save question, then to the quit question
        std::string onDisk;
    } cases[] = {
        {"No keeps what the other program wrote", {1, 1}, "abc and a line appended"},
        {"Yes saves over it", {0}, "Xabc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditHarness h;
        h.dir.WriteFile("f.txt", "abc");
        h.dialogs.answers = c.answers;
        h.Keys({'X'});
        bool appended = false;
        // Added before ThenKeys, so on the first dry spell this task runs before the harness's,
        // and the file changes before F2 is fed.
        h.input.AddIdleTask([&] {
            if (appended || h.console.PendingInput() != 0) return;
            appended = true;
            h.dir.WriteFile("f.txt", "abc and a line appended");
        });
        h.ThenKeys({{kF2}, {kAltF2}});
        EditFile(h.ctx, "f.txt");
        EXPECT_EQ(h.dir.ReadFile("f.txt"), c.onDisk);
        ASSERT_FALSE(h.dialogs.questions.empty());
        EXPECT_EQ(h.dialogs.questions[0], "The file has been changed since it was loaded.|Save anyway?");
    }
}

// A save that fails says why and offers Retry; whatever the answer, the text
// and the file on the disk are as they were until a save succeeds.
TEST(EditFile, ASaveThatFailsAsksTheFailureQuestion) {
    struct Case {
        const char* what;
        std::deque<uint8_t> failAnswers;
        std::string onDisk;
        size_t quitQuestions;  // Alt-F2 with the text still modified asks
    } cases[] = {
        {"Retry once the disk has room saves", {0}, "Xabc", 0},
        {"Skip goes back to the text, still modified", {1}, "abc", 1},
        {"Stop goes back to the text, still modified", {2}, "abc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditHarness h;
        h.dir.WriteFile("f.txt", "abc");
        h.dialogs.failAnswers = c.failAnswers;
        h.dialogs.answers = {1};  // No to the quit question: leave without saving
        // Only the first Write call fails, so a Retry makes a second write that succeeds.
        h.dos.Faults().FailNth(DosCall::Write, 1, ENOSPC);
        h.Keys({'X'});
        h.ThenKeys({{kF2}, {kAltF2}});
        EditFile(h.ctx, "f.txt");
        h.dos.Faults().Reset();
        EXPECT_EQ(h.dir.ReadFile("f.txt"), c.onDisk);
        ASSERT_EQ(h.dialogs.failures.size(), 1u);
        const std::string& asked = h.dialogs.failures[0];
        // The recorded string is text|reason and the text itself holds a '|', so splitting at the
        // last '|' separates the reason.
        EXPECT_EQ(asked.substr(0, asked.rfind('|')), "Unable to save the file.|C:\\F.TXT");
        EXPECT_GT(asked.size(), asked.rfind('|') + 1) << "a reason";
        EXPECT_TRUE(h.dialogs.messages.empty());
        EXPECT_EQ(h.dialogs.questions.size(), c.quitQuestions);
    }
}

// The first Alt-F2 comes with the keys; the batch from ThenKeys supplies a second one, which only
// the Cancel case reaches and which asks again.
TEST(EditFile, QuitAsksOnlyWhenModified) {
    struct Case {
        const char* what;
        std::deque<uint8_t> answers;
        std::string onDisk;
        size_t questions;
    } cases[] = {
        {"No leaves without saving", {1}, "abc", 1},
        {"Yes saves and leaves", {0}, "Xabc", 1},
        {"Cancel goes back to the text", {2, 1}, "abc", 2},
    };
    for (const Case& c : cases) {
        EditHarness h;
        h.dir.WriteFile("f.txt", "abc");
        h.dialogs.answers = c.answers;
        h.Keys({'X', kAltF2});
        h.ThenKeys({{kAltF2}});
        EditFile(h.ctx, "f.txt");
        EXPECT_EQ(h.dir.ReadFile("f.txt"), c.onDisk) << c.what;
        EXPECT_EQ(h.dialogs.questions.size(), c.questions) << c.what;
        EXPECT_EQ(h.dialogs.questions[0], "File modified.||Save before exiting?");
    }
    EditHarness plain;
    plain.dir.WriteFile("f.txt", "abc");
    // Moving the cursor changes nothing, so Esc leaves without a question.
    plain.Keys({key::kRight, key::kEsc});
    EditFile(plain.ctx, "f.txt");
    EXPECT_TRUE(plain.dialogs.questions.empty());
}

TEST(EditFile, SaveAndExitWithCtrlF2AndHelp) {
    EditHarness h;
    // F1 shows help before any text is typed; Ctrl-F2 both saves and leaves.
    h.Keys({key::kF1, 'n', 'e', 'w', kCtrlF2});
    EditFile(h.ctx, "new.txt");
    // A file that did not exist is made, under the name as typed.
    EXPECT_EQ(h.dir.ReadFile("new.txt"), "new");
    EXPECT_EQ(h.dialogs.help, std::vector<int>{kEditHelpTopic});
}

TEST(EditFile, LoadFailuresAreToldAndNothingIsEdited) {
    EditHarness h;
    // A directory that does not exist yields two messages in turn: the create failure, then the
    // refusal to edit.
    EditFile(h.ctx, "NODIR\\x.txt");
    EXPECT_EQ(h.dialogs.messages,
              (std::vector<std::string>{"|Unable to create file.|", "Unable to edit file.||Invalid file name."}));

    EditHarness big;
    // One byte over 16 MiB is refused before any editing.
    big.dir.WriteFile("big.txt", std::string((16u << 20) + 1, 'x'));
    EditFile(big.ctx, "big.txt");
    EXPECT_EQ(big.dialogs.messages, std::vector<std::string>{"File too large.||Unable to edit."});
}

// Trace: F2 fails (failure 1, Skip); Ctrl-F2 fails and stays (failure 2); Alt-F2 asks and Yes
// fails again (failure 3); the batched Alt-F2 asks again and No leaves without saving.
TEST(EditFile, AFailedSaveKeepsTheTextAndNeverLeavesWithIt) {
    EditHarness h;
    h.dir.WriteFile("ro.txt", "original");
    ASSERT_EQ(h.dos.SetAttr("ro.txt", kAttrReadOnly), kDosOk);
    h.dialogs.answers = {0, 1};  // Yes (the save fails), then No
    h.Keys({'X', kF2, kCtrlF2, kAltF2});
    h.ThenKeys({{kAltF2}});
    EditFile(h.ctx, "ro.txt");
    EXPECT_EQ(h.dir.ReadFile("ro.txt"), "original");
    EXPECT_TRUE(h.dialogs.messages.empty());
    ASSERT_EQ(h.dialogs.failures.size(), 3u);
    EXPECT_EQ(h.dialogs.failures[0], "Unable to save the file.|C:\\RO.TXT|Access denied");
    EXPECT_EQ(h.dialogs.questions.size(), 2u);
    ASSERT_FALSE(h.screens.empty());
    EXPECT_EQ(h.screens[0][24][0], '*');
    EXPECT_EQ(h.screens[0][1].substr(0, 9), "Xoriginal");
}

TEST(EditDirInfo, EditsInsideTheInfoPanelAndSavingEnds) {
    EditHarness h;
    h.dir.MakeDir("sub");
    h.console.Video().Fill(1, 1, 80, 25, '.', 0x1B);
    h.Type("About this folder");
    h.Keys({key::kEnter, '\t', 'x'});
    h.ThenKeys({{kF2}});
    // The checks below place the editing window at columns 34 to 63 from row 11, inside the frame
    // drawn at column 33.
    EditDirInfo(h.ctx, DirInfoPlace{33, 22, 0x1B, 0x1F, "C:\\SUB\\"});
    // A new folder-info file is written with bare LF line endings and the tab kept as a byte.
    EXPECT_EQ(h.dir.ReadFile("sub/dirinfo"), "About this folder\n\tx");
    ASSERT_FALSE(h.screens.empty());
    const auto& during = h.screens[0];
    EXPECT_EQ(during[9].substr(34, 8), "\xB4 Edit \xC3");
    // The window is the panel's inner 30 columns from row 11; tabs stop every 4.
    EXPECT_EQ(during[10].substr(32, 32), ".About this folder             .");
    EXPECT_EQ(during[11].substr(33, 6), "    x ");
    // Row 21 is the last, still empty, window row, and row 22 below it is untouched background.
    EXPECT_EQ(during[20].substr(32, 32), "." + std::string(30, ' ') + ".");
    EXPECT_EQ(during[21].substr(33, 30), std::string(30, '.'));
    // After the editor ends, the title on the top border is replaced by a run of one repeated
    // border byte.
    EXPECT_EQ(h.console.Video().RowText(10).substr(34, 8), std::string(8, '\xC4'));
}

TEST(EditDirInfo, AnExistingFileInAnyCase) {
    EditHarness h;
    // The existing file is found despite its mixed-case name and edited in place, keeping its CRLF
    // ending, so no lower-case copy is created.
    h.dir.WriteFile("DirInfo", "old\r\n");
    h.Keys({'n', 'e', 'w', ' ', kF2});
    EditDirInfo(h.ctx, DirInfoPlace{1, 24, 0x1B, 0x1F, "C:\\"});
    EXPECT_EQ(h.dir.ReadFile("DirInfo"), "new old\r\n");
    EXPECT_FALSE(h.dir.Exists("dirinfo"));
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(EditNewFile, AsksForANameAndEditsTheNewFile) {
    EditHarness h;
    ColourTable colours;
    std::vector<int> topics;
    h.Keys({key::kF1});
    h.Type("memo.txt");
    h.Keys({key::kEnter});
    h.Type("hi");
    h.Keys({kCtrlF2});
    // F1 at the name prompt reports the prompt's own help topic through the callback; the name and
    // the text are then typed in order.
    EXPECT_TRUE(EditNewFile(h.ctx, colours, [&](int t) { topics.push_back(t); }, "C:\\"));
    EXPECT_EQ(h.dir.ReadFile("memo.txt"), "hi");
    EXPECT_EQ(topics, std::vector<int>{kHelpEditNewFile});
}

TEST(EditNewFile, TheBoxAndWaysOfGivingUp) {
    EditHarness h;
    ColourTable colours;
    // Each EditNewFile call below waits on an empty queue and gets one batch: Esc, then Enter on
    // an empty name, then Alt-C.
    h.ThenKeys({{key::kEsc}, {key::kEnter}, {key::AltLetter('c')}});
    EXPECT_FALSE(EditNewFile(h.ctx, colours, {}, "C:\\"));
    ASSERT_FALSE(h.screens.empty());
    // Rows 8..16 of 25; the title on the top border from column 16.
    EXPECT_EQ(h.screens[0][7].substr(15, 17), "\xB5 Edit New File \xC6");
    EXPECT_EQ(h.screens[0][10].substr(21, 20), "Enter new file name:");
    EXPECT_EQ(h.screens[0][12].substr(30, 2), "Ok");
    EXPECT_EQ(h.screens[0][12].substr(44, 6), "Cancel");
    EXPECT_FALSE(EditNewFile(h.ctx, colours, {}, "C:\\"));  // Enter on an empty name
    EXPECT_FALSE(EditNewFile(h.ctx, colours, {}, "C:\\"));  // Alt-C
    EXPECT_TRUE(h.dialogs.messages.empty());
}

}  // namespace
}  // namespace wyn
