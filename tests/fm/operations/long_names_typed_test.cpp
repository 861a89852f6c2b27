// Names typed in the Long names mode: Make Directory, Copy, Rename/Move and the
// editor's new file make the host names exactly as typed (blanks, letter case,
// up to the host's 255 bytes), and a name the host cannot take is refused with
// its reason while nothing is lost; off, a typed name is cut to 8.3 as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"
#include "fm/operations/make_directory.h"
#include "fm/operations/print_files.h"
#include "fm/file_services/entry_reason.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_safe_write.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

struct LongNamesTyped : CopyFixture, ::testing::Test {
    LongNamesTyped() {
        dos.SetLongNames(true);
        left.longNames = right.longNames = true;
        tmp.WriteFile("src/old.txt", "old");
        Reread();
        EXPECT_TRUE(Highlight("old.txt"));
    }
    bool Failed(const std::string& reason) const {
        for (const std::string& f : ui.failures)
            if (f.find(reason) != std::string::npos) return true;
        return false;
    }
};

enum class Command { MakeDirectory, Copy, Move, NewFile };

struct Case {
    const char* what;
    std::string typed;   // as the field gives it: DOS-side text
    const char* reason;  // the failure's reason; nullptr: made under the typed name
    std::string host;    // the host name made, when the typed text is not it
    const std::string& Host() const { return host.empty() ? typed : host; }
};

const std::string kLongest = std::string(251, 'n') + ".txt";  // the host's 255 bytes
const std::vector<Case> kCases = {
    {"blanks", "My Quarterly Report.txt", nullptr},
    {"a folder's kind of name", "Project Files 2026", nullptr},
    {"letter case kept", "ReadMe Now.TXT", nullptr},
    {"long without blanks", "averyveryverylongname.markdown", nullptr},
    {"an 8.3 name in small letters", "notes.txt", nullptr},
    {"255 bytes", kLongest, nullptr},
    {"256 bytes", std::string(252, 'n') + ".txt", "Name too long"},
    {"letters the code page lacks", DosTextFromTyped("\u00c6r\u00f8 notes.txt"), nullptr, "\u00c6r\u00f8 notes.txt"},
    {"wide letters", DosTextFromTyped("\u65e5\u672c\u8a9e\u306e\u30e1\u30e2.txt"), nullptr,
     "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2.txt"},
};

TEST_F(LongNamesTyped, EveryCommandMakesTheHostNameAsTyped) {
    for (const Command command : {Command::MakeDirectory, Command::Copy, Command::Move, Command::NewFile}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + ", command " + std::to_string(static_cast<int>(command)));
            ui.failures.clear();
            tmp.WriteFile("src/old.txt", "old");
            Reread();
            ASSERT_TRUE(Highlight("old.txt"));
            std::string where = "dst";
            switch (command) {
                case Command::MakeDirectory:
                    where = "src";
                    ui.directoryNameAnswers = {c.typed};
                    MakeDirectoryCommand(ctx);
                    break;
                case Command::Copy:
                    dialogs.destination = "C:\\DST\\" + c.typed;
                    CopyFiles(ctx, dialogs);
                    break;
                case Command::Move:
                    where = "src";
                    dialogs.destination = "C:\\SRC\\" + c.typed;
                    RenameMoveFiles(ctx, dialogs);
                    break;
                case Command::NewFile:  // what the editor's save does with the name typed
                    where = "src";
                    if (const DosCode rc = WriteWholeFile(dos, "C:\\SRC\\" + c.typed, "new"); rc != kDosOk)
                        ui.failures.push_back(FailureReasonText(rc));
                    break;
            }
            const std::vector<std::string> names = Names(where);
            const bool made = std::find(names.begin(), names.end(), c.Host()) != names.end();
            if (c.reason) {
                EXPECT_FALSE(made);
                EXPECT_TRUE(Failed(c.reason)) << ::testing::PrintToString(ui.failures);
                EXPECT_EQ(tmp.ReadFile("src/old.txt"), "old") << "the source is kept";
            } else {
                EXPECT_TRUE(made) << ::testing::PrintToString(names);
                EXPECT_TRUE(ui.failures.empty()) << ::testing::PrintToString(ui.failures);
                if (command == Command::Copy || command == Command::Move) {
                    EXPECT_EQ(tmp.ReadFile(where + "/" + c.Host()), "old");
                }
            }
            std::filesystem::remove_all(tmp / "dst");
            tmp.MakeDir("dst");
            for (const std::string& n : Names("src"))
                if (n != "old.txt") std::filesystem::remove_all(tmp / ("src/" + n));
        }
    }
}

// Print to a file takes a path of long names whole and makes the file as typed.
TEST_F(LongNamesTyped, PrintToAFileMakesTheHostNameAsTyped) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ui.failures.clear();
        ui.messages.clear();
        ui.printAnswers = {std::string("C:\\DST\\") + c.typed};
        PrintCommand(ctx);
        const std::vector<std::string> names = Names("dst");
        if (c.reason) {
            EXPECT_EQ(names, std::vector<std::string>{});
            EXPECT_TRUE(Failed(c.reason)) << ::testing::PrintToString(ui.failures);
        } else {
            EXPECT_EQ(names, std::vector<std::string>{c.Host()});
            EXPECT_TRUE(ui.failures.empty()) << ::testing::PrintToString(ui.failures);
        }
        EXPECT_EQ(tmp.ReadFile("src/old.txt"), "old");
        std::filesystem::remove_all(tmp / "dst");
        tmp.MakeDir("dst");
    }
}

TEST_F(LongNamesTyped, ANameThatExistsInOtherLettersIsThatEntry) {
    tmp.MakeDir("src/Project Files 2026");
    ui.directoryNameAnswers = {std::string("PROJECT FILES 2026")};
    MakeDirectoryCommand(ctx);
    EXPECT_TRUE(Failed("A directory has that name")) << ::testing::PrintToString(ui.failures);
    dialogs.destination = "C:\\SRC\\project files 2026";
    RenameMoveFiles(ctx, dialogs);
    EXPECT_EQ(tmp.ReadFile("src/Project Files 2026/old.txt"), "old") << "moved into the directory of that name";
}

TEST_F(LongNamesTyped, ANameTheHostCannotTakeSaysWhy) {
    dialogs.destination = "C:\\DST\\nowhere/there.txt";  // a slash parts a path on the host as on DOS
    CopyFiles(ctx, dialogs);
    EXPECT_FALSE(ui.failures.empty() && ui.messages.empty()) << "a clear message";
    EXPECT_EQ(Names("dst"), std::vector<std::string>{});
    EXPECT_EQ(tmp.ReadFile("src/old.txt"), "old");
}

TEST_F(LongNamesTyped, OffATypedNameIsCutTo83) {
    dos.SetLongNames(false);
    ui.directoryNameAnswers = {std::string("longdirectoryname")};
    MakeDirectoryCommand(ctx);
    EXPECT_EQ(Names("src"), (std::vector<std::string>{"longdire", "old.txt"}));
    ui.directoryNameAnswers = {std::string("Project Files 2026")};
    MakeDirectoryCommand(ctx);
    EXPECT_FALSE(tmp.Exists("src/Project Files 2026"));
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
