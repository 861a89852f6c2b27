// Find file(s) over a small tree on drive C:: scopes, names, contents (in
// both cases and across the read blocks), the 5000 cap, Esc, and where the
// chosen line puts the active panel.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "fm/operations/find_dialog.h"
#include "fm/operations/find_files.h"
#include "fm/operations/find_text.h"
#include "fm/operations/op_fixture.h"
#include "platform/dos/dos_charset.h"
#include "support/deep_tree.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Lines = std::vector<std::string>;

// The dialogs as a script: the request to return, the line to choose, and
// what the command showed.
struct ScriptedFindDialogs final : FindDialogs, FindView {
    std::optional<FindRequest> request;
    std::optional<size_t> choice;
    Lines listed;
    std::vector<FindResult> found;
    std::string title;
    bool sorted = false;
    std::vector<std::string> contentFiles;
    std::vector<std::string> directories;  // as the progress line showed them
    size_t lastMatches = 0;
    bool lastCapped = false;

    std::optional<FindRequest> Ask() override { return request; }
    FindView* Progress(const FindRequest&) override { return this; }
    void Sorting() override { sorted = true; }
    std::optional<size_t> Choose(const std::vector<FindResult>& results, const std::string& t) override {
        for (const FindResult& r : results) listed.push_back(FindResultLine(r));
        found = results;
        title = t;
        return choice;
    }
    void ShowDirectory(std::string_view dir) override { directories.emplace_back(dir); }
    void ShowMatches(size_t matches, bool capped) override {
        lastMatches = matches;
        lastCapped = capped;
    }
    void ShowContent(std::string_view file, uint64_t) override { contentFiles.emplace_back(file); }
};

struct FindTest : test::OpFixture, ::testing::Test {
    FindTest() {
        tmp.WriteFile("readme.txt", "Hello ABC world");
        tmp.WriteFile("notes", "abc");
        tmp.WriteFile("main.c", "int main() { return 0; }");
        tmp.MakeDir("DOCS");
        tmp.WriteFile("DOCS/a.txt", "xx abc xx");
        tmp.WriteFile("DOCS/b.txt", "xx Abc xx");
        tmp.MakeDir("DOCS/SUB");
        tmp.WriteFile("DOCS/SUB/deep.txt", "no match here");
        tmp.WriteFile("DOCS/SUB/main.c", "abc");
        tmp.MakeDir("IN");
        tmp.WriteFile("IN/main.c", "");
        test::FillPanel(left, {{"DOCS", 0, true}, {"readme.txt", 0, false, true}});
        left.path = "C:\\DOCS\\";
    }
    Lines Find(std::optional<FindRequest> r, std::optional<size_t> choice = std::nullopt) {
        dialogs = ScriptedFindDialogs{};
        dialogs.request = r;
        dialogs.choice = choice;
        result = FindFiles(ctx, dialogs);
        return dialogs.listed;
    }
    static FindRequest Request(std::string pattern, FindScope scope = FindScope::EntireDisk, std::string text = "",
                               bool exact = false) {
        return FindRequest{std::move(pattern), std::move(text), exact, scope};
    }
    ScriptedFindDialogs dialogs;
    OpResult result;
};

TEST_F(FindTest, PatternsAndScopes) {
    struct Case {
        const char* what;
        FindRequest request;
        Lines found;
    };
    const Case cases[] = {
        {"*.* skips names without a point",
         Request("*.*"),
         {"a.txt        in C:\\DOCS\\", "b.txt        in C:\\DOCS\\", "deep.txt     in C:\\DOCS\\SUB\\",
          "main.c       in C:\\", "main.c       in C:\\DOCS\\SUB\\", "main.c       in C:\\IN\\",
          "readme.txt   in C:\\"}},
        {"* finds every file", Request("*", FindScope::CurrentOnly), {"a.txt        in C:\\DOCS\\", "b.txt        in C:\\DOCS\\"}},
        {"the root is listed as C:\\ and the drive is searched from it",
         Request("NOTES"),
         {"notes        in C:\\"}},
        {"directories are entered whatever the pattern", Request("deep.*", FindScope::CurrentAndBelow),
         {"deep.txt     in C:\\DOCS\\SUB\\"}},
        {"current directory only enters nothing", Request("deep.*", FindScope::CurrentOnly), {}},
        {"? stands for one character", Request("?.TXT", FindScope::CurrentAndBelow),
         {"a.txt        in C:\\DOCS\\", "b.txt        in C:\\DOCS\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Find(c.request), c.found);
        if (!c.found.empty()) {
            EXPECT_TRUE(dialogs.sorted);
            EXPECT_EQ(dialogs.title, "Find Files - Pattern: " + c.request.pattern + "  (" +
                                         std::to_string(c.found.size()) + " found)");
        }
    }
}

TEST_F(FindTest, ContentsInEitherCase) {
    struct Case {
        const char* what;
        std::string text;
        bool exact;
        Lines found;
    };
    const Case cases[] = {
        {"any case", "abc", false,
         {"a.txt        in C:\\DOCS\\", "b.txt        in C:\\DOCS\\", "main.c       in C:\\DOCS\\SUB\\",
          "readme.txt   in C:\\"}},
        {"exact case", "abc", true, {"a.txt        in C:\\DOCS\\", "main.c       in C:\\DOCS\\SUB\\"}},
        {"capitals typed, any case", "ABC", false,
         {"a.txt        in C:\\DOCS\\", "b.txt        in C:\\DOCS\\", "main.c       in C:\\DOCS\\SUB\\",
          "readme.txt   in C:\\"}},
        {"exact capitals", "ABC", true, {"readme.txt   in C:\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Find(Request("*.*", FindScope::EntireDisk, c.text, c.exact)), c.found);
        EXPECT_FALSE(dialogs.contentFiles.empty()) << "content searches show their progress";
    }
    Find(Request("*.*"));
    EXPECT_TRUE(dialogs.contentFiles.empty()) << "a name search shows no content lines";
}

TEST_F(FindTest, AMatchAcrossTheReadBlocksIsFound) {
    for (const size_t at : {kFindBlockSize - 5, kFindBlockSize - 1, kFindBlockSize, 2 * kFindBlockSize - 3}) {
        SCOPED_TRACE(at);
        std::string data(2 * kFindBlockSize + 100, 'x');
        data.replace(at, 8, "NEEDLE42");
        tmp.WriteFile("DOCS/big.bin", data);
        EXPECT_EQ(Find(Request("big.bin", FindScope::CurrentOnly, "needle42")), Lines{"big.bin      in C:\\DOCS\\"});
    }
}

TEST(TextFinder, BlocksOfAnySize) {
    const std::string text = "xxabcdefxx";
    for (size_t block = 1; block <= text.size(); ++block) {
        SCOPED_TRACE(block);
        TextFinder f("ABCDEF", false);
        bool found = false;
        for (size_t i = 0; i < text.size(); i += block) {
            const size_t n = std::min(block, text.size() - i);
            found = f.Feed(reinterpret_cast<const uint8_t*>(text.data() + i), n) || found;
        }
        EXPECT_TRUE(found);
        f.Reset();
        EXPECT_FALSE(f.Feed(reinterpret_cast<const uint8_t*>("def"), 3)) << "a new file starts afresh";
    }
}

TEST_F(FindTest, NoMatchEscAndCancel) {
    EXPECT_EQ(Find(Request("*.xyz")), Lines{});
    EXPECT_EQ(ui.messages, Lines{"|No matching files found.|"});
    ui.messages.clear();
    ui.keys = {'a', 27};  // other keys are dropped
    EXPECT_EQ(Find(Request("*.*")), Lines{});
    EXPECT_TRUE(ui.messages.empty()) << "Esc shows neither list nor message";
    Find(std::nullopt);
    EXPECT_TRUE(ui.messages.empty());
    Find(Request(""));
    EXPECT_TRUE(ui.messages.empty()) << "an empty pattern searches nothing";
}

TEST_F(FindTest, EscWhileAFileIsReadEndsTheWalk) {
    for (int i = 0; i < 6; ++i) tmp.WriteFile("DOCS/f" + std::to_string(i) + ".txt", "abc");
    ui.keys = {0, 27};  // nothing at the first file's block, Esc at the second's
    EXPECT_EQ(Find(Request("*.txt", FindScope::CurrentOnly, "abc")), Lines{});
    EXPECT_EQ(dialogs.contentFiles.size(), 2u) << "no file is read after Esc";
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FindTest, TheChosenLinePutsThePanelOnTheFile) {
    // main.c in C:\IN\: a name and a directory that both hold "in".
    const Lines all = Find(Request("main.c"), 2);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2], "main.c       in C:\\IN\\");
    EXPECT_EQ(left.path, "C:\\IN\\");
    EXPECT_EQ(result.locate, "main.c");
    EXPECT_TRUE(result.refresh & kRefreshReread);
    EXPECT_EQ(left.selectedCount, 0) << "the old directory's selection does not follow";
    Find(Request("main.c"));  // Esc in the list
    EXPECT_EQ(left.path, "C:\\IN\\");
    EXPECT_EQ(result.locate, "");
}

// The command as the program runs it, from its top: the UI opens the screens
// (here the script), and a UI without them leaves the panel alone.
TEST_F(FindTest, TheCommandRunsOnTheScreensOfItsUi) {
    struct FindUi final : test::ScriptedOpUi {
        FindDialogs* dialogs = nullptr;
        int opened = 0;
        std::unique_ptr<FindDialogs> OpenFindDialogs() override {
            ++opened;
            if (!dialogs) return nullptr;
            // The command owns what it is given: a stand-in that passes everything on.
            struct Passed final : FindDialogs {
                explicit Passed(FindDialogs& d) : to(d) {}
                std::optional<FindRequest> Ask() override { return to.Ask(); }
                FindView* Progress(const FindRequest& r) override { return to.Progress(r); }
                void Sorting() override { to.Sorting(); }
                std::optional<size_t> Choose(const std::vector<FindResult>& results, const std::string& t) override {
                    return to.Choose(results, t);
                }
                FindDialogs& to;
            };
            return std::make_unique<Passed>(*dialogs);
        }
    };
    FindUi findUi;
    OpContext fromTop{dos, config, session, left, right, abortRequested, findUi};
    EXPECT_EQ(FindCommand(fromTop).refresh, unsigned{kRefreshNothing});
    EXPECT_EQ(left.path, "C:\\DOCS\\");
    findUi.dialogs = &dialogs;
    dialogs.request = Request("main.c");
    dialogs.choice = 2;
    const OpResult r = FindCommand(fromTop);
    EXPECT_EQ(findUi.opened, 2);
    EXPECT_TRUE(dialogs.sorted);
    EXPECT_EQ(left.path, "C:\\IN\\");
    EXPECT_EQ(r.locate, "main.c");
    EXPECT_TRUE(r.refresh & kRefreshReread);
}

TEST_F(FindTest, DirectoriesInSmallLettersAreListedAndEnteredInCapitals) {
    tmp.MakeDir("proj/src");
    tmp.WriteFile("proj/src/lib.rs", "");
    const Lines all = Find(Request("lib.rs"), 0);
    EXPECT_EQ(all, Lines{"lib.rs       in C:\\PROJ\\SRC\\"});
    EXPECT_EQ(left.path, "C:\\PROJ\\SRC\\");
    EXPECT_EQ(result.locate, "lib.rs");
}

TEST_F(FindTest, AHostDirectoryWithInInItsNameIsReachedByItsDosName) {
    tmp.MakeDir("notes in here");
    tmp.WriteFile("notes in here/x.txt", "");
    const Lines found = Find(Request("x.txt"), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].substr(0, 16), "x.txt        in ");
    std::string dosPath = found[0].substr(16);
    EXPECT_EQ(left.path, dosPath);
    DosDirEntry e;
    EXPECT_EQ(dos.GetEntry(left.path + "x.txt", e), kDosOk);
}

// The text is looked for in the files the walk lists, as grep -r does: a link
// is not followed, to a directory or to a file, and a FIFO is not read.
TEST_F(FindTest, NeverFollowsLinksNorReadsFifos) {
    ASSERT_EQ(symlink(tmp.path().c_str(), (tmp / "DOCS/loop").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "readme.txt").c_str(), (tmp / "DOCS/link.txt").c_str()), 0);
    ASSERT_EQ(mkfifo((tmp / "DOCS/pipe.txt").c_str(), 0600), 0);
    const Lines found = Find(Request("*.txt", FindScope::CurrentAndBelow, "abc"));
    EXPECT_EQ(found, (Lines{"a.txt        in C:\\DOCS\\", "b.txt        in C:\\DOCS\\"}));
    // By name alone the link is found like any file.
    EXPECT_EQ(Find(Request("link.txt", FindScope::CurrentAndBelow)), (Lines{"link.txt     in C:\\DOCS\\"}));
}

// Directories the walk cannot read are named once it is done, with the
// host's reason, and what it could read is still offered.
TEST_F(FindTest, DirectoriesThatCannotBeReadAreNamed) {
    // The sanitizer checks the first virtual call on a type through a pipe of its own, which
    // two free descriptors cannot give while the walk holds them: meet the types once before.
    (void)Find(Request("*.txt"));
    ui.messages.clear();
    std::optional<test::DescriptorLimit> limit(std::in_place, test::DescriptorLimit::LeavingFree(2));
    const Lines found = Find(Request("*.txt"));
    limit.reset();
    EXPECT_EQ(found, Lines{"readme.txt   in C:\\"});
    EXPECT_EQ(ui.messages, Lines{"2 directories could not be read, first:|\"C:\\DOCS\" (Too many open files)|"
                                 "Find did not search what lies below."});
}

// Every match is listed, past the 5,000 an older limit kept; when memory runs
// out the list holds what was kept and says so.
TEST_F(FindTest, ListsEveryMatchWhileMemoryLasts) {
    tmp.MakeDir("MANY");
    for (int i = 0; i < 5003; ++i) tmp.WriteFile("MANY/f" + std::to_string(i) + ".dat", "");
    left.path = "C:\\MANY\\";
    EXPECT_EQ(Find(Request("*.dat", FindScope::CurrentOnly)).size(), 5003u);
    EXPECT_FALSE(dialogs.lastCapped);
    EXPECT_EQ(dialogs.title, "Find Files - Pattern: *.dat  (5003 found)");
    EXPECT_TRUE(ui.messages.empty());

    dos.Faults().RefuseGrowthAt(300);
    const size_t kept = Find(Request("*.dat", FindScope::CurrentOnly)).size();
    EXPECT_TRUE(dos.Faults().Fired());
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 300u);
    EXPECT_TRUE(dialogs.lastCapped);
    EXPECT_EQ(ui.messages, Lines{"Not enough memory for every match:|the list holds the first " + std::to_string(kept) + "."});
}

// A list line holds 54 cells. In the Long names mode it is the path with host
// names, cut after its drive with "…" so that the name's end stays in sight
// (a wide character the cut halves gives a blank); otherwise the line of DOS names.
TEST(FindResults, LinesInBothModes) {
    struct Case {
        FindResult result;
        size_t cells;
        std::string line;
    };
    const Case cases[] = {
        {{"report.txt", "C:\\DOCS\\"}, 54, "report.txt   in C:\\DOCS\\"},
        {{"my~1.txt", "C:\\PROJEC~1\\", "C:\\Project Files 2026\\", "My Quarterly Report.txt"}, 54,
         "C:\\Project Files 2026\\My Quarterly Report.txt"},
        {{"my~1.txt", "C:\\PROJEC~1\\", "C:\\Project Files 2026\\", "My Quarterly Report.txt"}, 45,
         "C:\\Project Files 2026\\My Quarterly Report.txt"},
        {{"my~1.txt", "C:\\PROJEC~1\\", "C:\\Project Files 2026\\", "My Quarterly Report.txt"}, 20,
         "C:\\…terly Report.txt"},
        {{"______~1.txt", "C:\\____~1\\", "C:\\Ærø notes\\", "Привет мир.txt"}, 54, "C:\\Ærø notes\\Привет мир.txt"},
        {{"x.txt", "C:\\______~1\\", "C:\\日本語のメモ\\", "x.txt"}, 21, "C:\\日本語のメモ\\x.txt"},
        {{"x.txt", "C:\\______~1\\", "C:\\日本語のメモ\\", "x.txt"}, 12, "C:\\…モ\\x.txt"},
        {{"x.txt", "C:\\______~1\\", "C:\\日本語のメモ\\", "x.txt"}, 11, "C:\\… \\x.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(FindResultText(c.result, c.cells), c.line) << c.cells << " " << c.line;
}

// Found in the Long names mode: the lines name the host's directories and
// files, and the chosen one still puts the panel on the file by its DOS path.
TEST_F(FindTest, LongNamesListHostPathsAndChooseByTheDosPath) {
    tmp.MakeDir("Project Files 2026");
    tmp.WriteFile("Project Files 2026/My Quarterly Report.txt", "figures");
    dos.SetLongNames(true);
    Find(Request("*.txt", FindScope::EntireDisk, "figures"), 0);
    ASSERT_EQ(dialogs.found.size(), 1u);
    EXPECT_EQ(FindResultText(dialogs.found[0], 54), "C:\\Project Files 2026\\My Quarterly Report.txt");
    // The progress lines name them by their host paths too.
    EXPECT_NE(std::find(dialogs.directories.begin(), dialogs.directories.end(), "C:\\Project Files 2026"),
              dialogs.directories.end())
        << ::testing::PrintToString(dialogs.directories);
    EXPECT_NE(std::find(dialogs.contentFiles.begin(), dialogs.contentFiles.end(),
                        "C:\\Project Files 2026\\My Quarterly Report.txt"),
              dialogs.contentFiles.end())
        << ::testing::PrintToString(dialogs.contentFiles);
    EXPECT_EQ(left.path, dialogs.found[0].dir);
    DosDirEntry e;
    ASSERT_EQ(dos.GetEntry(left.path + result.locate, e), kDosOk);
    EXPECT_EQ(e.hostName, "My Quarterly Report.txt");
    dos.SetLongNames(false);
    Find(Request("*.txt", FindScope::EntireDisk, "figures"));
    ASSERT_EQ(dialogs.found.size(), 1u);
    EXPECT_EQ(FindResultText(dialogs.found[0], 54), FindResultLine(dialogs.found[0]));
}

// A pattern typed in the Long names mode matches host names: blanks, either
// letter case, characters the code page lacks; off, only the DOS names.
TEST_F(FindTest, LongNamesFindByAPatternOfHostNames) {
    const std::string japanese = "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2.txt", danish = "\u00c6r\u00f8 notes.txt";
    const std::string longest = std::string(251, 'n') + ".txt";
    tmp.MakeDir("Project Files 2026");
    for (const std::string& n : {std::string("My Quarterly Report.txt"), japanese, danish, longest})
        tmp.WriteFile("Project Files 2026/" + n, "x");
    struct Case {
        std::string typed;  // DOS-side text, as the field gives it
        std::vector<std::string> longMode;
        size_t defaultCount;
    };
    const Case cases[] = {
        {"My Quarterly*", {"My Quarterly Report.txt"}, 0},
        {"my quarterly report.TXT", {"My Quarterly Report.txt"}, 0},
        {"* notes.txt", {danish}, 0},
        {DosTextFromTyped("\u00c6r\u00f8*"), {danish}, 0},
        {DosTextFromTyped("\u65e5\u672c*"), {japanese}, 0},
        {"??????.txt", {"readme.txt", japanese}, 1},  // six characters, not six bytes
        {longest, {longest}, 0},
        {"nnnn*", {longest}, 1},  // its alias starts so too
    };
    for (const bool longNames : {true, false}) {
        dos.SetLongNames(longNames);
        for (const Case& c : cases) {
            SCOPED_TRACE(Cp437Shown(c.typed) + (longNames ? " long names" : " default"));
            Find(Request(c.typed));
            std::vector<std::string> hosts;
            for (const FindResult& r : dialogs.found) hosts.push_back(r.hostName);
            if (longNames) EXPECT_EQ(hosts, c.longMode);
            else EXPECT_EQ(dialogs.found.size(), c.defaultCount);
        }
    }
}

TEST(FindResults, LinesSortAndElapsedTimes) {
    std::vector<FindResult> r = {{"b.txt", "C:\\A\\"}, {"a.txt", "C:\\Z\\"}, {"a.txt", "C:\\B\\"}};
    SortFindResults(r);
    EXPECT_EQ(FindResultLine(r[0]), "a.txt        in C:\\B\\");
    EXPECT_EQ(FindResultLine(r[1]), "a.txt        in C:\\Z\\");
    EXPECT_EQ(FindResultLine(r[2]), "b.txt        in C:\\A\\");
    EXPECT_EQ(FindResultLine({"longname.txt", "C:\\"}), "longname.txt in C:\\");
    EXPECT_EQ(ElapsedText(3723), "01:02:03");
    EXPECT_EQ(ElapsedText(-5), "00:00:00");
    EXPECT_EQ(FindStartDirectory(FindScope::EntireDisk, "C:\\DOCS\\"), "C:\\");
    EXPECT_EQ(FindStartDirectory(FindScope::CurrentAndBelow, "C:\\DOCS\\"), "C:\\DOCS");
    EXPECT_EQ(FindStartDirectory(FindScope::CurrentOnly, "C:\\"), "C:\\");
}

}  // namespace
}  // namespace wyn
