/*
 * Checks how keyboard and mouse events become single key codes, how the twenty idle-task slots are
 * filled and run, and how ReadKeyOrMouse combines the two on a headless console. Each test that
 * reads builds its own HeadlessHost and scripts the console queue before reading.
 */
#include "kit/input.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Each row pairs a scan and ASCII byte with its expected code. A nonzero ASCII byte passes
// through. A zero one gives scan plus 128 up to 7Fh (F5, 3Fh, gives 191) and scan plus 6 from 80h
// to 8Ch (F11, 85h, gives 139). Keypad 5, + and -, and 8Dh give 0.
TEST(KeyCodes, FromBiosEvents) {
    struct Row {
        uint8_t scan, ascii, code;
        const char* what;
    };
    const Row rows[] = {
        {0x1E, 'a', 'a', "plain letter"},       {0x1C, 13, 13, "Enter"},
        {0x01, 27, 27, "Esc"},                  {0x0F, 0, 143, "Shift-Tab"},
        {0x10, 0, 144, "Alt-Q"},                {0x1E, 0, 158, "Alt-A"},
        {0x32, 0, 178, "Alt-M"},                {0x3F, 0, 191, "F5"},
        {0x58, 0, 216, "Shift-F5"},             {0x62, 0, 226, "Ctrl-F5"},
        {0x6C, 0, 236, "Alt-F5"},               {0x47, 0, 199, "Home"},
        {0x53, 0, 211, "Del"},                  {0x73, 0, 243, "Ctrl-Left"},
        {0x78, 0, 248, "Alt-1"},                {0x7F, 0, 255, "Alt-8"},
        {0x80, 0, 134, "Alt-9"},                {0x84, 0, 138, "Ctrl-PgUp"},
        {0x85, 0, 139, "F11"},                  {0x8C, 0, 146, "Alt-F12"},
        {0x4C, 0, 0, "keypad 5 is discarded"},  {0x4E, 0, 0, "keypad + is discarded"},
        {0x4A, 0, 0, "keypad - is discarded"},  {0x8D, 0, 0, "unknown extended key"},
        {0x00, 0xE9, 0xE9, "a CP437 character"},
    };
    for (const Row& r : rows) EXPECT_EQ(KeyCodeFromEvent(KeyEvent{r.scan, r.ascii}), r.code) << r.what;
}

TEST(KeyCodes, FromMouseButtons) {
    auto press = [](uint8_t buttons) {
        return KeyCodeFromMouse(MouseEvent{MouseEvent::Kind::Press, buttons, buttons, 1, 1});
    };
    // In these expectations left wins over middle, right alone gives 132, and left with right or
    // middle alone gives 202.
    EXPECT_EQ(press(kMouseLeft), 133);
    EXPECT_EQ(press(kMouseLeft | kMouseMiddle), 133);
    EXPECT_EQ(press(kMouseRight), 132);
    EXPECT_EQ(press(kMouseLeft | kMouseRight), 202);
    EXPECT_EQ(press(kMouseMiddle), 202);
    EXPECT_EQ(KeyCodeFromMouse(MouseEvent{MouseEvent::Kind::Release, 0, kMouseLeft, 1, 1}), 0);
}

using InputFixture = test::HeadlessHost;

TEST(IdleTasks, TwentySlotsLowestFreeFirstInSlotOrder) {
    InputFixture f;
    std::string order;
    // Each task appends its own letter, so the order string shows which slots ran and in what
    // order.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(f.input.AddIdleTask([&order, i] { order += static_cast<char>('a' + i); }), i + 1);
    EXPECT_EQ(f.input.AddIdleTask([] {}), -1);
    f.input.RemoveIdleTask(3);
    f.input.RemoveIdleTask(-1);
    f.input.RemoveIdleTask(21);
    // Removing slot 3 frees it, and the out-of-range ids -1 and 21 change nothing, so this add
    // gets 3 again; false adds it disabled, so neither 'c' nor '*' appears.
    EXPECT_EQ(f.input.AddIdleTask([&order] { order += '*'; }, false), 3);
    f.input.RunIdleTasks();
    EXPECT_EQ(order, "ab" "defghijklmnopqrst") << "the disabled task in slot 3 did not run";
}

TEST(ReadKeyOrMouse, SkipsReleasesAndDiscardedKeysAndRunsIdleTasks) {
    InputFixture f;
    int idle = 0;
    f.input.AddIdleTask([&] { ++idle; });
    // Keeps the console open while its queue is empty, so reads wait instead of ending as Esc.
    f.console.SetCloseWhenEmpty(false);
    f.console.PushMouse(MouseEvent{MouseEvent::Kind::Release, 0, kMouseLeft, 5, 5});
    EXPECT_FALSE(f.input.KeyOrMouseWaiting()) << "a button release is no input";
    f.console.PushKey(0x4C, 0);  // keypad 5
    f.console.PushClick(10, 3);
    f.console.PushKey(0x3F, 0);
    EXPECT_TRUE(f.input.KeyOrMouseWaiting());
    // The release and the discarded keypad 5 are skipped, so the click comes first as 133 and its
    // column is kept for LastMouse.
    EXPECT_EQ(f.input.ReadKeyOrMouse(), 133);
    EXPECT_EQ(f.input.LastMouse().col, 10);
    EXPECT_EQ(f.input.ReadKeyOrMouse(), 191);
    EXPECT_GT(idle, 0);
    f.console.SetCloseWhenEmpty(true);
    EXPECT_EQ(f.input.ReadKeyOrMouse(), 27) << "closed input reads as Esc";
}

}  // namespace
}  // namespace wyn
