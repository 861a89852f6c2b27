// "Edit the Extension File" in the program: the template appears where the
// configuration lives, the editor opens it, and what was saved is read again
// at once (a line without a colon is reported as it is read).
#include <gtest/gtest.h>

#include <filesystem>

#include "fm/fm_fixture.h"
#include "support/key_events.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Whenever the program waits and no key is queued, the screen is kept and Enter
// answers (once): the box that follows the editor.
struct BoxAnswer {
    FmFixture& f;
    std::string screen;
    bool answered = false;
    explicit BoxAnswer(FmFixture& fixture) : f(fixture) {
        f.fm->GetInput().AddIdleTask([this] {
            if (answered || f.console.PendingInput() != 0) return;
            for (int r = 1; r <= f.console.Video().Rows(); ++r) screen += f.Row(r) + "\n";
            answered = true;
            f.console.PushKey(test::EventFor(key::kEnter));
            f.console.SetCloseWhenEmpty(true);  // a box nobody expected ends the test, not waits
        });
    }
};

TEST(WynFmExtensionFile, TemplateInTheHomeEditedAndReadAgain) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    ASSERT_FALSE(f.dir.Exists("WYNFM.EXT"));
    for (char c : std::string("BAD LINE")) f.console.PushKey(test::EventFor(static_cast<uint8_t>(c)));
    for (uint8_t k : {key::kEnter, key::kF2, static_cast<uint8_t>(key::kAltF1 + 1)}) f.console.PushKey(test::EventFor(k));
    BoxAnswer box(f);
    f.fm->ExecuteCommand(CommandCode::EditExtensions);

    const std::string text = f.dir.ReadFile("WYNFM.EXT");
    EXPECT_EQ(text.rfind("BAD LINE\r\n; Wyn File Manager Extension File\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nZIP:    pkunzip -v !\r\n"), std::string::npos);
    ASSERT_TRUE(box.answered);
    EXPECT_NE(box.screen.find("entry missing a colon at"), std::string::npos) << box.screen;
    EXPECT_NE(box.screen.find("line number 1."), std::string::npos) << box.screen;
    // Back on the panels.
    EXPECT_NE(f.Row(5).find("notes.txt"), std::string::npos) << f.Row(5);
}

TEST(WynFmExtensionFile, AHomeThatCannotTakeTheTemplateIsReported) {
    FmFixture f;
    f.dir.MakeDir("GONE");
    f.env.Set("WYN", "C:\\GONE");
    ASSERT_FALSE(f.fm->Start({}).has_value());
    ASSERT_TRUE(f.dir.Exists("GONE/WYNFM.CFG"));
    std::filesystem::remove_all(f.dir / "GONE");
    BoxAnswer box(f);
    f.fm->ExecuteCommand(CommandCode::EditExtensions);
    ASSERT_TRUE(box.answered);
    EXPECT_NE(box.screen.find("Extension file error."), std::string::npos) << box.screen;
    EXPECT_NE(box.screen.find("DOS Return Code 3."), std::string::npos) << box.screen;
    EXPECT_EQ(box.screen.find("Wyn Text Editor"), std::string::npos) << "the editor never opened";
}

}  // namespace
}  // namespace wyn
