// What the shipped help file and menu help say about the screen agrees with
// what the program draws.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/command_table.h"
#include "common/config/session_record.h"
#include "fm/file_services/descriptions.h"
#include "fm/panels/panel_format.h"
#include "fm/panels/saved_panel_state.h"
#include "kit/editor/editor.h"
#include "kit/help.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Reads a file of the source tree as raw bytes; a file that cannot be opened gives an empty
// string.
std::string ReadSource(const std::string& path) {
    std::ifstream in(wyn::TestSourceDir() + "/" + path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each line is followed by a blank, so a phrase wrapped over two lines is still found with a
// single blank between its words. An unknown topic gives "", on which every find returns npos.
std::string TopicText(const HelpFile& f, int topic) {
    const HelpTopic* t = f.Find(topic);
    if (!t) return {};
    std::string s;
    for (const std::string& l : t->lines) s += l + " ";
    return s;
}

// Topics 1, 3 and 5 are checked for phrases that must appear or must be absent.
TEST(HelpTexts, DescribeTheScreenAsDrawn) {
    HelpFile f;
    ASSERT_TRUE(f.Parse(ReadSource("data/WYNFM.HLP")));
    const std::string general = TopicText(f, 1);
    EXPECT_EQ(general.find("at the bottom"), std::string::npos) << "the function-key bar is on the right";
    EXPECT_NE(general.find("right of the panels"), std::string::npos);
    const std::string panels = TopicText(f, 3);
    EXPECT_EQ(panels.find("when files are selected, their number"), std::string::npos)
        << "only the Info panel counts selected files";
    EXPECT_NE(panels.find("two columns"), std::string::npos) << "Brief has two columns";
    EXPECT_EQ(TopicText(f, 5).find("bottom line of the panel counts"), std::string::npos);
}

TEST(HelpTexts, MenuHelpOfThePanelModes) {
    // The menu items of the commands are the command table's, one line each.
    std::string menus;
    // Joins each command's menu text and its help into one line, so a search cannot run from one
    // item into the next.
    for (const CommandRow& row : kCommandTable)
        menus += std::string(row.menuText) + " " + std::string(row.menuHelp) + "\n";
    EXPECT_EQ(menus.find("three columns"), std::string::npos) << "Brief has two columns";
    EXPECT_EQ(menus.find("with sizes, dates and times"), std::string::npos)
        << "Files shows the date and time of the highlighted file only";
    // Counts the lines that contain "Brief directory" and also say "two columns" before their line
    // ends; searching again from at + 1 finds every occurrence.
    size_t brief = 0;
    for (size_t at = menus.find("Brief directory"); at != std::string::npos; at = menus.find("Brief directory", at + 1))
        if (menus.substr(at, menus.find('\n', at) - at).find("two columns") != std::string::npos) ++brief;
    EXPECT_EQ(brief, 2u) << "both Brief items";
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(HelpTexts, DeletingSaysWhatWipingCannotReach) {
    HelpFile f;
    ASSERT_TRUE(f.Parse(ReadSource("data/WYNFM.HLP")));
    // Topic 190 must name each place where deleted data may remain.
    const std::string deleting = TopicText(f, 190);
    for (const char* must : {"copy-on-write", "journals", "snapshots", "flash", "hard link", "not wiped",
                             "symbolic link", "another file system"})
        EXPECT_NE(deleting.find(must), std::string::npos) << must;
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

// Every limit the help states is the one the program keeps: a changed constant
// makes the help wrong, and this names the topic to mend.
TEST(HelpTexts, StatedLimitsAreTheProgramsOwn) {
    HelpFile f;
    ASSERT_TRUE(f.Parse(ReadSource("data/WYNFM.HLP")));
    const EditorSettings editor;
    struct Stated {
        int topic;
        std::string text;
    };
    // Each stated limit is built from the program's own constant, written as the help writes it:
    // with thousands commas, or in MiB by a shift of 20, so 2,097,152 bytes would have to read "2
    // MiB".
    for (const Stated& s : {
             Stated{110, WithCommas(editor.maxBytes) + " bytes"},
             Stated{110, WithCommas(static_cast<uint64_t>(editor.maxLines)) + " lines"},
             Stated{110, std::to_string(editor.maxBytes >> 20) + " MiB"},
             Stated{4, "last " + std::to_string(SessionRecord::kHistorySlots) + " commands"},
             Stated{4, "at most " + WithCommas(SavedPanelState::kMaxSelected) + " selected"},
             Stated{600, "up to " + std::to_string(kDescriptionLength) + " characters"},
         }) {
        SCOPED_TRACE("topic " + std::to_string(s.topic));
        EXPECT_NE(TopicText(f, s.topic).find(s.text), std::string::npos) << s.text;
    }
    // The old limit of 64K must not be stated anywhere in the editor topic.
    EXPECT_EQ(TopicText(f, 110).find("64K"), std::string::npos);
}

// The editor's find and replace keys and their options are explained.
TEST(HelpTexts, EditorFindAndReplaceAreDocumented) {
    HelpFile f;
    ASSERT_TRUE(f.Parse(ReadSource("data/WYNFM.HLP")));
    const std::string editor = TopicText(f, 110);
    // The editor topic must name each key and each option letter as the editor's prompts show
    // them.
    for (const char* must : {"Ctrl-Q F", "Ctrl-Q A", "Ctrl-L", "U  upper and lower", "B  search backwards",
                             "G  the whole text", "N  replace without asking", "Replace (Y/N)?"})
        EXPECT_NE(editor.find(must), std::string::npos) << must;
}

}  // namespace
}  // namespace wyn
