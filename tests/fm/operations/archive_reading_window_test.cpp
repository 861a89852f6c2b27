// The notice while an archive is read whole: quiet for a moment (keys typed
// ahead stay waiting), then Esc stops the reading.
#include <gtest/gtest.h>

#include "fm/operations/archive_reading_window.h"
#include "fm/operations/scripted_op_ui.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

TEST(ArchiveReadingWindow, EscStopsTheReadingOnceTheNoticeIsUp) {
    ScriptedOpUi ui;
    ui.keys = {27};
    {
        // Within the quiet time the key stays waiting.
        ArchiveReadingWindow quick(ui, "BIG.TGZ", 60'000);
        EXPECT_FALSE(quick.Watch()(1, 100));
        EXPECT_EQ(ui.keys.size(), 1u);
    }
    ArchiveReadingWindow reading(ui, "BIG.TGZ", 0);
    EXPECT_TRUE(reading.Watch()(1, 100));
    EXPECT_TRUE(reading.Stopped());
    EXPECT_TRUE(ui.keys.empty());
    // Without Esc the reading goes on to its end.
    ScriptedOpUi quiet;
    ArchiveReadingWindow other(quiet, "BIG.TGZ", 0);
    const ArchiveReadWatch keepOn = other.Watch();
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(keepOn(static_cast<uint64_t>(i), 50));
}

// The notice names the archive, opens once the quiet time is over, shows the
// part read only when it changes, and goes at Close.
TEST(ArchiveReadingWindow, TheNoticeShowsThePartRead) {
    ScriptedOpUi ui;
    {
        ArchiveReadingWindow quick(ui, "BIG.TGZ", 60'000);
        EXPECT_FALSE(quick.Watch()(1, 2));
    }
    EXPECT_TRUE(ui.views.empty());
    ArchiveReadingWindow reading(ui, "BIG.TGZ", 0);
    const ArchiveReadWatch watch = reading.Watch();
    for (const uint64_t done : {0, 1, 2, 2, 3, 9, 4}) EXPECT_FALSE(watch(done, 4));
    EXPECT_FALSE(watch(5, 0));  // a size not known
    EXPECT_EQ(ui.views, (std::vector<std::string>{"reading BIG.TGZ", "read 0", "read 25", "read 50", "read 75",
                                                  "read 100", "read 0"}));
}

}  // namespace
}  // namespace wyn::test
