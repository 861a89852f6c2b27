/*
 * Checks idle-time screen logic against fixed tables. One part is the twelve-hour clock text, with
 * a ticker that returns it only when the shown time changes. Another is the shift bar state, which
 * picks a bar variant from the keyboard flag byte and reports only changes. The rest covers the
 * pointer shape over the panel's scroll lines and the screen saver timer. Each test makes a fresh
 * state object, so its expected results depend on the order of the calls before them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/ui/clock_text.h"
#include "common/ui/shift_watch.h"
#include "platform/input_events.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// The separator is a colon on odd seconds and a blank on even ones. Hour 0 reads 12 am, hour 12
// reads 12 pm, and hours below 10 get a leading blank, so 21:07:01 gives " 9:07 pm" and 21:07:00
// gives " 9 07 pm".
TEST(ClockText, TwelveHourDialWithBlinkingSeparator) {
    struct Case {
        int h, m, s;
        const char* text;
    } cases[] = {
        {0, 5, 1, "12:05 am"},  {0, 5, 2, "12 05 am"},  {12, 0, 1, "12:00 pm"}, {12, 0, 0, "12 00 pm"},
        {21, 7, 1, " 9:07 pm"}, {21, 7, 0, " 9 07 pm"}, {9, 7, 59, " 9:07 am"}, {11, 59, 59, "11:59 am"},
        {13, 0, 3, " 1:00 pm"}, {23, 59, 58, "11 59 pm"}, {10, 30, 31, "10:30 am"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClockText(c.h, c.m, c.s), c.text) << c.h << ":" << c.m << ":" << c.s;
}

TEST(ClockText, DrawnOnlyWhenTheSecondChanges) {
    ClockTicker t;
    DosDateTime now;
    now.hour = 21;
    now.minute = 7;
    now.second = 1;
    // Nothing has been drawn yet, so the first Tick yields text. A change in hundredths alone then
    // yields nullopt.
    EXPECT_EQ(t.Tick(now), " 9:07 pm");
    now.hundredths = 50;
    EXPECT_EQ(t.Tick(now), std::nullopt);
    now.second = 2;
    EXPECT_EQ(t.Tick(now), " 9 07 pm");
    EXPECT_EQ(t.Tick(now), std::nullopt);
    t.Invalidate();  // the top frame line was redrawn
    EXPECT_EQ(t.Tick(now), " 9 07 pm");
    // The same second a minute later is a new time.
    now.minute = 8;
    EXPECT_EQ(t.Tick(now), " 9 08 pm");
}

constexpr uint8_t kAlt = kAltFlag, kCtrl = kCtrlFlag, kLShift = kLeftShift, kRShift = kRightShift;

// One Update call: the flag byte fed in and the variant expected back, where nullopt means no
// redraw is needed.
struct Step {
    uint8_t flags;
    std::optional<BarVariant> shown;
};

// All steps go through one ShiftBarState, so each expectation depends on every step before it. The
// step index in the failure message locates the mismatch.
void RunSteps(const char* name, const std::vector<Step>& steps) {
    ShiftBarState st;
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(st.Update(steps[i].flags), steps[i].shown) << name << ", step " << i;
}

TEST(ShiftWatcher, BarVariantsFollowTheShiftKeysByPriority) {
    const auto none = std::nullopt;
    // The priority seen here is Alt over Ctrl over Shift, and a variant comes back only when it
    // differs from the one shown. An Alt bar stays while Alt is held, even as Ctrl and Shift join,
    // and Ctrl shows only once Alt is let go.
    RunSteps("Alt held, then Ctrl: Alt stays until released",
             {{kAlt, BarVariant::Alt},
              {kAlt, none},
              {kAlt | kCtrl, none},
              {kAlt | kCtrl | kLShift, none},
              {kCtrl, BarVariant::Ctrl},
              {0, BarVariant::Plain},
              {0, none}});
    RunSteps("Ctrl held, then Alt: Alt wins at once",
             {{kCtrl, BarVariant::Ctrl}, {kCtrl | kAlt, BarVariant::Alt}, {kCtrl, BarVariant::Ctrl}, {0, BarVariant::Plain}});
    RunSteps("either Shift key is the same",
             {{kLShift, BarVariant::Shift},
              {kRShift, none},
              {kLShift | kRShift, none},
              {kLShift | kCtrl, BarVariant::Ctrl},
              {kLShift, BarVariant::Shift},
              {0, BarVariant::Plain}});
    // Lock keys and Insert are masked out. A fresh state already counts as showing Plain, so flags
    // holding only those keys give nullopt, and NumLock after Alt gives Plain.
    RunSteps("lock keys and Insert do not count",
             {{kNumLock | kCapsLock | kScrollLock | kInsertFlag, none},
              {kNumLock | kAlt, BarVariant::Alt},
              {kNumLock, BarVariant::Plain}});
}

TEST(ShiftWatcher, ClearForgetsTheShownBar) {
    ShiftBarState st;
    EXPECT_EQ(st.Update(kAlt), BarVariant::Alt);
    EXPECT_TRUE(st.AltShown());
    st.Clear();
    EXPECT_FALSE(st.AltShown());
    // Nothing held after a clear needs no redraw; Alt still held draws again.
    EXPECT_EQ(st.Update(0), std::nullopt);
    EXPECT_EQ(st.Update(kAlt), BarVariant::Alt);
}

// With bottom row 22, the up arrow appears on row 3 for columns 2 through 31 and the down arrow on
// row 19 at column 10. Columns 1 and 32, rows 18 and 22, and column 50 on row 19 all give the
// diamond.
TEST(ShiftWatcher, PointerShapeOverTheScrollLines) {
    const int bottom = 22;  // panel window's bottom row
    struct Case {
        int col, row;
        uint16_t mask;
    } cases[] = {
        {2, 3, kPointerUpArrow},    {31, 3, kPointerUpArrow},     {1, 3, kPointerDiamond},
        {32, 3, kPointerDiamond},   {10, 19, kPointerDownArrow},  {10, 18, kPointerDiamond},
        {10, 22, kPointerDiamond},  {50, 19, kPointerDiamond},    {10, 10, kPointerDiamond},
    };
    for (const Case& c : cases) EXPECT_EQ(PointerShapeAt(c.col, c.row, bottom), c.mask) << c.col << "," << c.row;
}

// The saver is due when now minus last reaches minutes times 60. For 5 minutes, 3900 minus 3600 is
// exactly 300, so it is due; for 1 minute, 59 minus 0 is not. A negative difference is not due,
// and 0 minutes is never due.
TEST(ShiftWatcher, SaverTimer) {
    struct Case {
        int minutes;
        int32_t now, last;
        bool due;
    } cases[] = {
        {0, 86000, 0, false},     // 0 = never
        {1, 60, 0, true},         {1, 59, 0, false},      {5, 3600 + 300, 3600, true},
        {5, 10, 86390, false},    // past midnight the difference is negative
        {60, 3600, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(SaverDue(c.minutes, c.now, c.last), c.due) << c.minutes << " " << c.now;
}

}  // namespace
}  // namespace wyn
