// Long paths in the Long names mode: the panel's path line and the prompt show
// the directory by its host names, cut after the drive with "…" where they are
// too long; off, both are the DOS paths as before.
#include <gtest/gtest.h>

#include <string>

#include "fm/fm_fixture.h"
#include "fm/operations/progress_window.h"
#include "kit/input.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

const std::string kProject = "Project Files 2026";
const std::string kJapanese = "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2";  // 6 wide characters
const std::string kDanish = "\u00c6r\u00f8 notes";
const std::string kLongAscii(120, 'l');

// The program in a tree of long names: C:\Project Files 2026\日本語のメモ\Ærø notes\lll...
struct LongPaths : FmFixture {
    explicit LongPaths(bool longNames) {
        dir.MakeDir(kProject + "/" + kJapanese + "/" + kDanish + "/" + kLongAscii);
        dir.WriteFile(kProject + "/" + kJapanese + "/" + kDanish + "/" + kLongAscii + "/Report.txt", "r");
        dir.WriteFile(kProject + "/" + kJapanese + ".txt", "memo");
        EXPECT_FALSE(fm->Start(longNames ? std::vector<std::string>{"--long-names"} : std::vector<std::string>{})
                         .has_value());
    }
    // Puts the cursor on the entry of the active panel that has this host name.
    void Highlight(const std::string& name) {
        Panel& a = fm->Active();
        for (int i = 1; i <= a.Count(); ++i)
            if (a.entries[static_cast<size_t>(i - 1)].HostName() == name) a.cursor = i;
        ASSERT_EQ(a.Current()->HostName(), name);
    }
    void Enter(const std::string& name) {
        Highlight(name);
        fm->DispatchKey(key::kEnter);
    }
    // The screen as tall as rows (25 or 50).
    void Rows(int rows) {
        if (rows == 25) return;
        console.SetDeviceSize(80, rows);
        fm->DispatchKey(240);  // Alt-F9
        ASSERT_EQ(console.Video().Rows(), rows);
    }
    // Runs a key whose command asks questions, answering them in turn with the
    // letters given (then Esc); the three text lines of each message box (48
    // cells from column 17), as they stood.
    std::vector<std::vector<std::string>> Boxes(uint8_t key, std::string answers) {
        std::vector<std::vector<std::string>> boxes;
        const int mid = console.Video().Rows() / 2;
        const int slot = fm->GetInput().AddIdleTask([&] {
            boxes.push_back({Cells(mid - 2, 17, 48), Cells(mid - 1, 17, 48), Cells(mid, 17, 48)});
            const char answer = boxes.size() <= answers.size() ? answers[boxes.size() - 1] : '\x1B';
            console.PushKey(answer == 'y' ? 0x15 : answer == 'n' ? 0x31 : 0x01, static_cast<uint8_t>(answer));
        });
        fm->DispatchKey(key);
        fm->GetInput().RemoveIdleTask(slot);
        return boxes;
    }
    std::string Cells(int row, int col, int width) { return console.Video().RowUtf8(row, col, col + width - 1); }
    // The row the DOS cursor is on, below the panel window.
    int PromptRow() {
        EXPECT_GT(console.Video().CursorRow(), fm->WindowBottom());
        return console.Video().CursorRow();
    }
};

TEST(LongPaths, ThePathLineAndThePromptShowTheHostPathCutAfterTheDrive) {
    struct Step {
        const std::string* into;
        std::string pathLine;  // 29 cells from the panel's column 2
        std::string prompt;    // up to the cursor
    };
    const std::string deep = "C:\\" + kProject + "\\" + kJapanese + "\\" + kDanish;
    const Step steps[] = {
        {&kProject, " C:\\Project Files 2026\\*.*   ", "C:\\Project Files 2026>"},
        {&kJapanese, " C:\\\u2026es 2026\\\u65e5\u672c\u8a9e\u306e\u30e1\u30e2\\*.*",
         "C:\\Project Files 2026\\" + kJapanese + ">"},
        {&kDanish, " C:\\\u2026\u672c\u8a9e\u306e\u30e1\u30e2\\\u00c6r\u00f8 notes\\*.*", deep + ">"},
        // 58 cells at most: the drive, "…" and the last 54.
        {&kLongAscii, " C:\\\u2026" + std::string(20, 'l') + "\\*.*", "C:\\\u2026" + std::string(53, 'l') + ">"},
    };
    for (const int rows : {25, 50}) {
        SCOPED_TRACE(rows);
        LongPaths f(true);
        f.Rows(rows);
        for (const Step& s : steps) {
            SCOPED_TRACE(*s.into);
            f.Enter(*s.into);
            const Panel& a = f.fm->Active();
            EXPECT_EQ(f.Cells(2, a.left + 1, 29), s.pathLine);
            const int row = f.PromptRow();
            EXPECT_EQ(f.Cells(row, 1, 80).substr(0, s.prompt.size()), s.prompt);
        }
        // The cursor follows the prompt's cells, not its bytes.
        EXPECT_EQ(f.console.Video().CursorCol(), 59);
        f.Type("dir");
        EXPECT_EQ(f.Cells(f.PromptRow(), 1, 61), "C:\\\u2026" + std::string(53, 'l') + ">dir");
        EXPECT_EQ(f.console.Video().CursorCol(), 62);
    }
}

// The question names the file and its directory by their host names, a
// character to a cell, in the box as wide as ever.
TEST(LongPaths, AQuestionNamesTheFileAndItsPathByTheirHostNames) {
    for (const int rows : {25, 50}) {
        SCOPED_TRACE(rows);
        LongPaths f(true);
        f.Rows(rows);
        f.Enter(kProject);
        f.Highlight(kJapanese + ".txt");
        const auto boxes = f.Boxes(key::kF8, "yn");
        ASSERT_EQ(boxes.size(), 2u);
        // The second box: the verification form came first. Centred by cells.
        EXPECT_EQ(boxes[1], (std::vector<std::string>{
                                    "  About to delete \"" + kJapanese + ".txt\" from path  ",
                                    std::string(13, ' ') + "C:\\" + kProject + "." + std::string(13, ' '),
                                    std::string(17, ' ') + "Are you sure?" + std::string(18, ' '),
                                }));
        EXPECT_TRUE(f.dir.Exists(kProject + "/" + kJapanese + ".txt")) << "answered No";
    }
}

// A host path too long for its line is cut by the box in cells, after the
// drive with "…", and nothing of the marks around it shows.
TEST(LongPaths, AQuestionCutsALongHostPathInCells) {
    for (const int rows : {25, 50}) {
        SCOPED_TRACE(rows);
        LongPaths f(true);
        f.Rows(rows);
        for (const std::string* into : {&kProject, &kJapanese, &kDanish, &kLongAscii}) f.Enter(*into);
        f.Highlight("Report.txt");
        const auto boxes = f.Boxes(key::kF8, "yn");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1][1], "C:\\\u2026" + std::string(43, 'l') + ".");
        EXPECT_TRUE(f.dir.Exists(kProject + "/" + kJapanese + "/" + kDanish + "/" + kLongAscii + "/Report.txt"));
    }
}

// The copy dialog's prompt names the file by its host name, a character to a cell.
TEST(LongPaths, TheCopyPromptNamesTheHostName) {
    LongPaths f(true);
    f.Enter(kProject);
    f.Highlight(kJapanese + ".txt");
    std::string prompt;
    const int slot = f.fm->GetInput().AddIdleTask([&] {
        if (prompt.empty()) prompt = f.Cells(ProgressTop(25) + 3, kProgressLeft + 3, 30);
        f.console.PushKey(0x01, 27);
    });
    f.fm->DispatchKey(key::kF5);
    f.fm->GetInput().RemoveIdleTask(slot);
    EXPECT_EQ(prompt, "Copy \"" + kJapanese + ".txt\" to:   ");
}

TEST(LongPaths, OffThePathLineAndThePromptAreTheDosPaths) {
    LongPaths f(false);
    f.Enter(kProject);
    f.Enter(kJapanese);
    const Panel& a = f.fm->Active();
    ASSERT_EQ(a.path.find('~'), 9u) << a.path;  // C:\PROJEC~1\...
    const std::string line = " " + a.path + "*.*";
    EXPECT_EQ(f.Cells(2, a.left + 1, 29), line + std::string(29 - line.size(), ' '));
    std::string prompt = a.path.substr(0, a.path.size() - 1) + ">";
    for (char& c : prompt) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(f.Row(f.PromptRow()).substr(0, prompt.size()), prompt);
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
