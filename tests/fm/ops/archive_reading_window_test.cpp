// The notice while an archive is read whole: quiet for a moment (keys typed
// ahead stay waiting), then Esc stops the reading.
#include <gtest/gtest.h>

#include "fm/ops/archive_reading_window.h"
#include "fm/ops/scripted_op_ui.h"

namespace wyn::test {
namespace {

TEST(ArchiveReadingWindow, EscStopsTheReadingOnceTheNoticeIsUp) {
    ScriptedOpUi ui;
    ui.keys = {27};
    ArchiveReadingWindow reading(ui, "BIG.TGZ");
    const ArchiveReadWatch watch = reading.Watch();
    int calls = 0;
    while (!watch(static_cast<uint64_t>(calls), 100) && calls < 50) ++calls;
    EXPECT_TRUE(reading.Stopped());
    EXPECT_GT(calls, 0) << "a quick listing never looks at the keyboard";
    EXPECT_LT(calls, 50);
    EXPECT_TRUE(ui.keys.empty());
    // Without Esc the reading goes on to its end.
    ScriptedOpUi quiet;
    ArchiveReadingWindow other(quiet, "BIG.TGZ");
    const ArchiveReadWatch keepOn = other.Watch();
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(keepOn(static_cast<uint64_t>(i), 50));
}

}  // namespace
}  // namespace wyn::test
