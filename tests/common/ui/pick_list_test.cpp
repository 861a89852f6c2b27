/*
 * Drives PickList on a headless console and checks the cells it draws: frame, title, separator,
 * item lines, scroll bar, the bar and search highlighting. Each test sets the window corners and
 * items, calls Open, queues keys, text or clicks, then calls Run. Whenever the scripted input runs
 * out, the StepsWhenIdle base runs the next queued step, so a step sees the state after the
 * previous input and pushes the next. Run returns on a choosing or aborting key, leaving lastKey,
 * Chosen and current to check. Close puts back the cells Open covered.
 */
#include "common/ui/pick_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/headless_console.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// The attributes the checks expect for the frame, unselected item lines, the bar, and the matched
// search prefix inside the bar.
constexpr uint8_t kFrame = 0x1F, kItem = 0x17, kBar = 0x4E, kSearch = 0x4F;
constexpr uint8_t kScanDown = 0x50, kScanUp = 0x48, kScanPgDn = 0x51, kScanPgUp = 0x49, kScanHome = 0x47,
                  kScanEnd = 0x4F, kScanF10 = 0x44;

// Runs a pick list on a headless screen. Steps run whenever the scripted input
// has been used up: each may look at the screen and push more input.
class PickListScreen : public test::StepsWhenIdle {
protected:
    PickListScreen() : list(input) {}

    // Items are 1-based in the list, so item n reads texts[n - 1]; count must match the vector for
    // that index to stay in range.
    void Items(std::vector<std::string> texts) {
        items = std::move(texts);
        list.count = static_cast<int32_t>(items.size());
        list.itemText = [this](int32_t n, std::string& t) { t = items[static_cast<size_t>(n - 1)]; };
    }
    void Numbered(int n) {
        std::vector<std::string> t;
        for (int i = 1; i <= n; ++i) {
            char buf[16];
            // Zero-padded to three digits, e.g. 7 gives ITEM 007, so every text has the same width
            // and sorts in numeric order.
            std::snprintf(buf, sizeof buf, "ITEM %03d", i);
            t.emplace_back(buf);
        }
        Items(std::move(t));
    }
    VideoModel& V() { return console.Video(); }
    std::string Row(int r, int c1 = 1, int c2 = 80) { return V().RowText(r, c1, c2); }
    std::vector<Cell> Screen() {
        std::vector<Cell> cells;
        for (int r = 1; r <= V().Rows(); ++r)
            for (int c = 1; c <= V().Cols(); ++c) cells.push_back(V().Get(c, r));
        return cells;
    }
    void Key(uint8_t scan) { console.PushKey(scan, 0); }
    void Text(std::string_view s) { console.PushText(s); }
    // Item line as the list draws it in a window of inner width w.
    static std::string Normal(std::string_view text, int w) {
        // Four leading columns, then the text, padded with spaces to w - 1, then one trailing
        // blank; for w = 28, ITEM 001 gives 12 + 15 + 1 characters.
        std::string s = "    " + std::string(text);
        s.resize(static_cast<size_t>(w - 1), ' ');
        return s + " ";
    }
    static std::string Bar(std::string_view text, int w) {
        // Same layout, with marker characters in the first and last columns where the bar draws
        // them.
        std::string s = "\x10   " + std::string(text);
        s.resize(static_cast<size_t>(w - 1), ' ');
        return s + "\x11";
    }

    PickList list;
    std::vector<std::string> items;
};

TEST_F(PickListScreen, DrawsTitleSeparatorItemsAndScrollBarAtItsCoordinates) {
    list.left = 5, list.top = 3, list.right = 34, list.bottom = 17;  // W = 28, L = 11
    // The item rows are 6 to 16 (11 lines): frame at 3, title at 4, separator at 5, bottom frame
    // at 17.
    Numbered(100);
    std::vector<std::string> long_ = items;
    // Item 2 is longer than the 28-column line, to check how it is cut.
    long_[1] = "A TEXT LONGER THAN THE ROOM OF THE LINE";
    Items(long_);
    list.Open();

    EXPECT_EQ(Row(3, 5, 34), "\xC9" + std::string(28, '\xCD') + "\xBB");
    // The title is centred in the 28 inner columns: 9 spaces, 9 letters, 10 spaces.
    EXPECT_EQ(Row(4, 6, 33), std::string(9, ' ') + "HyperList" + std::string(10, ' '));
    EXPECT_EQ(V().Get(15, 4).attr, kFrame);
    EXPECT_EQ(Row(5, 5, 34), "\xCC" + std::string(28, '\xCD') + "\xB9");
    EXPECT_EQ(Row(6, 6, 33), Bar("ITEM 001", 28));
    EXPECT_EQ(V().Get(6, 6).attr, kBar);
    EXPECT_EQ(V().Get(33, 6).attr, kBar);
    EXPECT_EQ(Row(7, 6, 33), Normal("A TEXT LONGER THAN THE\xAF", 28)) << "W - 6 characters and a guillemet";
    EXPECT_EQ(V().Get(10, 7).attr, kItem);
    EXPECT_EQ(Row(16, 6, 33), Normal("ITEM 011", 28));
    // Scroll bar on the right frame: arrows, track of 9 with the thumb at 1 (1 * 9 / 100 rounds to 0).
    EXPECT_EQ(Row(6, 34, 34), "\x1E");
    // The track is rows 7 to 15, between the two arrows, and the thumb sits on its first row.
    EXPECT_EQ(Row(7, 34, 34), "\xB2");
    EXPECT_EQ(Row(8, 34, 34), "\xB0");
    EXPECT_EQ(Row(15, 34, 34), "\xB0");
    EXPECT_EQ(Row(16, 34, 34), "\x1F");
    EXPECT_EQ(Row(17, 5, 34), "\xC8" + std::string(28, '\xCD') + "\xBC");
    // The cursor is hidden but parked on the bar's first column.
    EXPECT_FALSE(V().CursorVisible());
    EXPECT_EQ(V().CursorCol(), 6);
    EXPECT_EQ(V().CursorRow(), 6);
}

TEST_F(PickListScreen, SeparatorFollowsTheFrameStyle) {
    struct Case {
        uint8_t style;
        std::string row;  // columns 1..12 of row 3
    };
    const std::vector<Case> cases = {
        {0, std::string(12, ' ')},
        {1, "\xC3" + std::string(10, '\xC4') + "\xB4"},
        {2, "\xCC" + std::string(10, '\xCD') + "\xB9"},
        {3, "\xCC" + std::string(10, '\xCD') + "\xB9"},
        {5, "\xC3" + std::string(10, '\xC4') + "\xB4"},
        {7, "\xC7" + std::string(10, '\xC4') + "\xB6"},
        {8, "\xC7" + std::string(10, '\xC4') + "\xB6"},
        {0xB1, std::string(12, '\xB1')},
    };
    for (const Case& c : cases) {
        // Init resets the list, so each case sets its items, corners and style again before Open.
        list.Init();
        Items({"ONE"});
        list.left = 1, list.top = 1, list.right = 12, list.bottom = 10;
        list.frameStyle = c.style;
        list.Open();
        EXPECT_EQ(Row(3, 1, 12), c.row) << "style " << int(c.style);
        // Styles from 9 up draw the frame, the top row and separator included, with that byte
        // itself.
        if (c.style >= 9) {
            EXPECT_EQ(Row(1, 1, 12), std::string(12, static_cast<char>(c.style)));
        }
        list.Close();
    }
}

TEST_F(PickListScreen, ANarrowOrLowWindowIsEnlargedAndAnEmptyListOpensNothing) {
    const std::vector<Cell> before = Screen();
    // With no items Open draws nothing and leaves the list closed, yet Run still returns at once
    // as if Esc had been pressed.
    list.Open();  // no items
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(Screen(), before);
    list.Run();
    EXPECT_EQ(list.lastKey, 27);
    EXPECT_FALSE(list.Chosen());

    Items({"ONE"});
    // A window 6 wide and 4 high is too small; Open grows right to 13 and bottom to 12, keeping
    // left and top, for an inner width of 9.
    list.left = 3, list.top = 2, list.right = 8, list.bottom = 5;
    list.current = 7;  // past the count: back to 1
    list.Open();
    EXPECT_EQ(list.right, 13);
    EXPECT_EQ(list.bottom, 12);
    EXPECT_EQ(list.current, 1);
    EXPECT_EQ(Row(12, 3, 13), "\xC8" + std::string(9, '\xCD') + "\xBC");
    // The first item row is 5, with the frame at 2, the title at 3 and the separator at 4.
    EXPECT_EQ(Row(5, 4, 12), Bar("ONE", 9));
    list.Close();
    // Close restores exactly the cells Open covered, attributes included.
    EXPECT_EQ(Screen(), before);
}

TEST_F(PickListScreen, MovementKeysScrollTheVisibleLinesAndMoveTheThumb) {
    Numbered(100);
    list.left = 1, list.top = 1, list.right = 30, list.bottom = 14;  // L = 10, track 8
    list.Open();
    // PgDn from item 1 moves down 9 (L - 1) to item 10, which is still on the first page, so
    // nothing scrolls.
    Key(kScanPgDn);
    steps.push_back([&] {
        EXPECT_EQ(list.current, 10);
        EXPECT_EQ(Row(4, 2, 29), Normal("ITEM 001", 28)) << "item 10 is still on the screen";
        EXPECT_EQ(Row(13, 2, 29), Bar("ITEM 010", 28));
        EXPECT_EQ(Row(5, 30, 30), "\xB2") << "10 * 8 / 100 rounds to 1";
        Key(kScanDown);
    });
    // Down from the last visible line scrolls one line, so firstVisible becomes 2.
    steps.push_back([&] {
        EXPECT_EQ(list.firstVisible, 2);
        EXPECT_EQ(Row(4, 2, 29), Normal("ITEM 002", 28));
        EXPECT_EQ(Row(13, 2, 29), Bar("ITEM 011", 28));
        Key(kScanEnd);
    });
    // End puts item 100 on the last line: firstVisible = 100 - 10 + 1 = 91.
    steps.push_back([&] {
        EXPECT_EQ(list.firstVisible, 91);
        EXPECT_EQ(Row(13, 2, 29), Bar("ITEM 100", 28));
        EXPECT_EQ(Row(12, 30, 30), "\xB2") << "the last track position at the last item";
        EXPECT_EQ(Row(5, 30, 30), "\xB0");
        Key(kScanPgUp);
    });
    // PgUp moves up 9 to item 91, the top visible line, so again nothing scrolls.
    steps.push_back([&] {
        EXPECT_EQ(list.current, 91);
        EXPECT_EQ(Row(4, 2, 29), Bar("ITEM 091", 28));
        Key(kScanUp);
    });
    // Up from the top line scrolls back one, to firstVisible 90.
    steps.push_back([&] {
        EXPECT_EQ(list.firstVisible, 90);
        EXPECT_EQ(Row(4, 2, 29), Bar("ITEM 090", 28));
        EXPECT_EQ(Row(5, 2, 29), Normal("ITEM 091", 28));
        Key(kScanHome);
        Key(kScanUp);  // not before 1
    });
    steps.push_back([&] {
        EXPECT_EQ(list.current, 1);
        EXPECT_EQ(Row(4, 2, 29), Bar("ITEM 001", 28));
        Key(kScanDown);
        Text("\r");
    });
    // Run handles the PgDn pushed above first, then each step in turn, until the Enter from the
    // last step ends it.
    list.Run();
    EXPECT_EQ(list.lastKey, 13);
    EXPECT_TRUE(list.Chosen());
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(Row(5, 2, 29), Normal("ITEM 002", 28)) << "the bar is taken off when the list ends";
}

TEST_F(PickListScreen, TypeAheadMovesToTheFirstMatchAndKeepsTheSearchOnAMiss) {
    // Both search paths, a linear scan and a binary search on a sorted list, must give the same
    // results.
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "binary" : "linear");
        // Each pass resets the list, clears the previous pass's steps and starts the step index
        // again at 0.
        list.Init();
        steps.clear();
        next = 0;
        Items({"DIR", "DOC", "DOS"});
        list.sorted = sorted;
        list.Open();
        // Typed letters are stored upper-cased; DIR does not start with DO, so the bar lands on
        // DOC.
        Text("do");
        steps.push_back([&] {
            EXPECT_EQ(list.current, 2);
            EXPECT_EQ(list.searchText, "DO");
            EXPECT_EQ(Row(5, 2, 29), Bar("DOC", 28));
            // Columns 6 and 7 hold the two matched letters after the bar's four leading columns (2
            // to 5) and take the search attribute.
            EXPECT_EQ(V().Get(6, 5).attr, kSearch);
            EXPECT_EQ(V().Get(7, 5).attr, kSearch);
            EXPECT_EQ(V().Get(8, 5).attr, kBar);
            Text("x");
        });
        // DOX matches nothing, so both the bar and the search text stay as they were.
        steps.push_back([&] {
            EXPECT_EQ(list.current, 2);
            EXPECT_EQ(list.searchText, "DO");
            Text("\b");
        });
        steps.push_back([&] {
            EXPECT_EQ(list.searchText, "D");
            EXPECT_EQ(list.current, 1) << "the shorter text is searched again from the first item";
            Key(kScanDown);
        });
        steps.push_back([&] {
            EXPECT_EQ(list.searchText, "") << "a movement key clears the search";
            EXPECT_EQ(V().Get(6, 5).attr, kBar);
            // F10 also ends the list as a choice, reported in lastKey as 196.
            Key(kScanF10);
        });
        list.Run();
        EXPECT_EQ(list.lastKey, 196);
        EXPECT_TRUE(list.Chosen());
        EXPECT_EQ(list.current, 2);
        list.Close();
    }
}

TEST_F(PickListScreen, SortedSearchFindsTheFirstOfEqualPrefixes) {
    std::vector<std::string> t = {"ALPHA", "BETA"};
    // Seven equal doc entries fill items 3 to 9, so a binary search can land in their middle, yet
    // the first of them must be found.
    for (int i = 0; i < 7; ++i) t.push_back("doc" + std::to_string(i));
    t.push_back("ZULU");
    Items(t);
    list.sorted = true;
    list.Open();
    // Mixed-case input still matches the lowercase texts.
    Text("Do");
    steps.push_back([&] {
        EXPECT_EQ(list.current, 3);
        Text("\x1b");
    });
    list.Run();
    EXPECT_EQ(list.lastKey, 27);
    EXPECT_FALSE(list.Chosen());
}

TEST_F(PickListScreen, AbortKeysEndWithoutAChoice) {
    Items({"ONE", "TWO"});
    list.Open();
    // A right click, here outside the window, aborts the list.
    console.PushClick(50, 20, kMouseRight);
    list.Run();
    EXPECT_EQ(list.lastKey, 27) << "the right button ends the list like Esc";
    EXPECT_FALSE(list.Chosen());

    // With abortGivesEsc off, the same click is reported as 132 instead of 27.
    list.abortGivesEsc = false;
    console.PushClick(50, 20, kMouseRight);
    list.Run();
    EXPECT_EQ(list.lastKey, 132);
    list.Close();
}

TEST_F(PickListScreen, MouseArrowsItemsAndDoubleClick) {
    Numbered(20);
    list.left = 1, list.top = 1, list.right = 30, list.bottom = 14;  // list rows 4..13
    list.Open();
    // Column 30 is the right frame; row 13 holds its down arrow and row 4 its up arrow.
    console.PushClick(30, 13);  // the down arrow
    steps.push_back([&] {
        EXPECT_EQ(list.current, 2);
        console.PushClick(30, 4);  // the up arrow
    });
    steps.push_back([&] {
        EXPECT_EQ(list.current, 1);
        console.PushClick(10, 8);  // item 5
    });
    steps.push_back([&] {
        EXPECT_EQ(list.current, 5);
        EXPECT_EQ(Row(8, 2, 29), Bar("ITEM 005", 28));
        // 600 units after the last click is too late to pair with it, so the new click only
        // selects item 5 again.
        clock.Advance(600);
        console.PushClick(10, 8);  // too late for a double click
    });
    steps.push_back([&] {
        clock.Advance(100);
        console.PushClick(60, 8);  // outside the window: remembered, nothing else
    });
    steps.push_back([&] {
        EXPECT_EQ(list.current, 5);
        // Two clicks on row 7, 300 units apart, pair as a double click on item 4; the remembered
        // outside click keeps row 8 out of the pairing.
        console.PushClick(10, 7);
        clock.Advance(300);
        console.PushClick(10, 7);
    });
    list.Run();
    EXPECT_EQ(list.lastKey, 13) << "a double click chooses like Enter";
    EXPECT_EQ(list.current, 4);
    list.Close();
}

TEST_F(PickListScreen, ClickOnARowPastTheLastItemDoesNothing) {
    Items({"ONE", "TWO"});
    list.Open();
    // Row 10 is inside the item area but past item 2, so the click is ignored and the row stays
    // blank.
    console.PushClick(10, 10);
    steps.push_back([&] {
        EXPECT_EQ(list.current, 1);
        EXPECT_EQ(Row(10, 2, 29), std::string(28, ' '));
        Text("\r");
    });
    list.Run();
    EXPECT_EQ(list.current, 1);
    list.Close();
}

}  // namespace
}  // namespace wyn
