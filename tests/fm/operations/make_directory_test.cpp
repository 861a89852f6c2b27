// Make a Directory as the program runs it, from its top: the UI's dialog
// (here scripted) gives the name, the directory appears below the panel's
// and the cursor goes to it; Cancel and a taken name leave the disk alone.
#include <gtest/gtest.h>

#include "fm/operations/make_directory.h"
#include "fm/operations/op_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(MakeDirectoryCommand, TheUiGivesTheName) {
    struct Case {
        const char* what;
        std::optional<std::string> typed;
        bool created;
        unsigned refresh;
        const char* locate;
        const char* failure;  // the failure question's reason; empty: none
    };
    const Case cases[] = {
        {"a new name", std::string("newdir"), true, kRefreshEverything, "NEWDIR", ""},
        {"cancelled", std::nullopt, false, kRefreshPanels, "", ""},
        {"nothing typed", std::string(""), false, kRefreshPanels, "", ""},
        {"a file's name", std::string("taken"), false, kRefreshPanels, "", "A file has that name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::OpFixture f;
        f.tmp.MakeDir("HERE");
        f.tmp.WriteFile("HERE/taken", "x");
        f.left.path = "C:\\HERE\\";
        test::FillPanel(f.left, {{"taken"}});
        f.ui.directoryNameAnswers = {c.typed};
        const OpResult r = MakeDirectoryCommand(f.ctx);
        EXPECT_EQ(f.tmp.Exists("HERE/newdir"), c.created);
        EXPECT_EQ(r.refresh, c.refresh);
        EXPECT_EQ(r.locate, c.locate);
        if (*c.failure) {
            ASSERT_EQ(f.ui.failures.size(), 1u);
            EXPECT_EQ(f.ui.failures[0], std::string("Unable to create the directory:||C:\\HERE\\taken|") + c.failure);
        } else {
            EXPECT_TRUE(f.ui.failures.empty());
        }
        EXPECT_EQ(f.tmp.ReadFile("HERE/taken"), "x");
    }
}

}  // namespace
}  // namespace wyn
