// The screen savers on a scripted screen and timeline: the Snake's growth,
// limits and drawing, the Falling Stone's hand-over, the External saver's
// fall-backs, and the screen given back exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fm/shell/saver_falling_stone.h"
#include "fm/shell/saver_snake.h"
#include "fm/shell/screen_saver.h"
#include "kit/input.h"
#include "scripted_saver_io.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::ScriptedSaverIo;

// Reads the screen row by row, 80 cells to a row, for as many rows as the model has. Two snapshots
// therefore compare cell for cell, and index i maps back to column i % 80 + 1, row i / 80 + 1.
std::vector<Cell> Snapshot(const VideoModel& v) {
    std::vector<Cell> cells;
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= 80; ++c) cells.push_back(v.Get(c, r));
    return cells;
}

// Every cell different from its neighbours, so a misplaced restore shows.
void FillPattern(VideoModel& v) {
    // The character cycles through 26 letters by c + r, and the attribute is c * 7 + r kept to
    // seven bits. For example, column 1, row 1 holds 'C' on attribute 8, and column 80, row 25
    // holds 'B'. No cell is a blank on attribute 0x01.
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= 80; ++c)
            v.Put(c, r, static_cast<uint8_t>('A' + (c + r) % 26), static_cast<uint8_t>((c * 7 + r) & 0x7F));
}

// Looks for 0xDB on attribute 0x01, the glyph of the head and of every segment numbered 1 mod 4. A
// true result means the Snake has drawn at least one step.
bool SnakeOnScreen(const VideoModel& v) {
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= 80; ++c)
            if (v.Get(c, r) == Cell{0xDB, 0x01}) return true;
    return false;
}

// The configured length has its two low bits cleared and is held between 10 and 250. So 62 and 63
// become 60, 13 becomes 12, 0 rises to 10, and 255 ends at 250. 300 steps are more than any case
// needs to reach full length.
TEST(SnakeSaver, GrowsToItsLengthWithTheTwoLowBitsCleared) {
    struct Case {
        int configured, grows;
    };
    for (const Case c : {Case{62, 60}, Case{60, 60}, Case{63, 60}, Case{13, 12}, Case{0, 10}, Case{255, 250}}) {
        ScriptedSaverIo io;
        SnakeSaver snake(io, c.configured);
        snake.Place();
        for (int i = 0; i < 300; ++i) snake.Step();
        EXPECT_EQ(snake.Length(), c.grows) << c.configured;
        EXPECT_EQ(snake.MaxLength(), c.grows) << c.configured;
    }
}

TEST(SnakeSaver, KeysChangeLengthAndSpeedWithinTheirLimits) {
    struct Case {
        const char* name;
        int configured;
        uint8_t key;
        int times;
        int maxLength, delayMs;
    };
    // Up and Down move the maximum length by one within 10..250, and Right and Left move the step
    // delay within 5..250 ms, starting from 25 ms. For example, 240 plus twenty Ups stops at 250,
    // and 12 with five Downs stops at 10. Key returns true even when a limit is already reached.
    const Case cases[] = {
        {"Up twenty times from 240 stops at 250", 240, key::kUp, 20, 250, 25},
        {"Up lengthens by one", 60, key::kUp, 1, 61, 25},
        {"Down stops at 10", 12, key::kDown, 5, 10, 25},
        {"Right slows down to 250 ms", 60, key::kRight, 300, 60, 250},
        {"Left speeds up to 5 ms", 60, key::kLeft, 30, 60, 5},
    };
    for (const Case& c : cases) {
        ScriptedSaverIo io;
        SnakeSaver snake(io, c.configured);
        for (int i = 0; i < c.times; ++i) EXPECT_TRUE(snake.Key(c.key)) << c.name;
        EXPECT_EQ(snake.MaxLength(), c.maxLength) << c.name;
        EXPECT_EQ(snake.DelayMs(), c.delayMs) << c.name;
    }
    // Every key other than the four arrows is refused with false, including Esc and mouse buttons.
    // The later test shows these are the inputs that end RunSnakeSaver.
    ScriptedSaverIo io;
    SnakeSaver snake(io, 60);
    EXPECT_FALSE(snake.Key('x'));
    EXPECT_FALSE(snake.Key(key::kEsc));
    EXPECT_FALSE(snake.Key(key::kMouseLeft));
}

TEST(SnakeSaver, SegmentsAreDrawnByTheirNumberModFour) {
    ScriptedSaverIo io;
    io.SetHundredths(99);  // no turns but at the edges
    SnakeSaver snake(io, 12);
    snake.PlaceAt({20, 1}, 1);  // heading down
    for (int i = 0; i < 12; ++i) snake.Step();
    ASSERT_EQ(snake.Length(), 12);
    // Starting on row 1 heading down, twelve steps put the head on row 13 with twelve segments.
    // Segment i therefore sits on row 14 - i: segment 1, the head, on row 13, and segment 12 on
    // row 2.
    EXPECT_EQ(snake.Head(), (SnakeSaver::Position{20, 13}));
    // Indexed by segment number mod 4: segments 4, 8 and 12 use 0xB0; 1, 5 and 9 use 0xDB; 2, 6
    // and 10 use 0xB2; 3, 7 and 11 use 0xB1.
    static constexpr uint8_t kByMod[4] = {0xB0, 0xDB, 0xB2, 0xB1};
    // Each segment covers two adjacent columns, 20 and 21, which is why both are checked.
    for (int i = 1; i <= 12; ++i) {
        const int row = 14 - i;
        EXPECT_EQ(io.Video().Get(20, row), (Cell{kByMod[i % 4], 0x01})) << "segment " << i;
        EXPECT_EQ(io.Video().Get(21, row), (Cell{kByMod[i % 4], 0x01})) << "segment " << i;
    }
    // At full length one more step moves the head to row 14 and drops the old tail on row 2.
    // Segment 12 is now on row 3.
    snake.Step();
    EXPECT_EQ(io.Video().Get(20, 2).ch, ' ') << "the tail's cells are blanked as it moves on";
    EXPECT_EQ(io.Video().Get(20, 14).ch, 0xDB);
    // Down erases the last segment's cells and shortens the snake by one.
    ASSERT_TRUE(snake.Key(key::kDown));
    EXPECT_EQ(snake.Length(), 11);
    // Row 3 held the last segment after the extra step, so Down blanks both of its columns.
    EXPECT_EQ(io.Video().Get(20, 3).ch, ' ');
    EXPECT_EQ(io.Video().Get(21, 3).ch, ' ');
}

TEST(SnakeSaver, EdgesStopTheHeadAndTurnIt) {
    struct Case {
        const char* name;
        SnakeSaver::Position start;
        int direction;
        SnakeSaver::Position after;
    };
    // From the case names, directions 0 to 3 are up, down, right and left, and a straight move
    // into an edge leaves the head where it was. Column 79 is the rightmost place for a head two
    // columns wide. Diagonal 7 at the right edge still moves down a row, and diagonal 6 at the top
    // still moves right a column.
    const Case cases[] = {
        {"right edge", {79, 5}, 2, {79, 5}},
        {"left edge", {1, 5}, 3, {1, 5}},
        {"top", {10, 1}, 0, {10, 1}},
        {"bottom row", {10, 25}, 1, {10, 25}},
        {"diagonal: the row still moves", {79, 10}, 7, {79, 11}},
        {"diagonal: the column still moves", {40, 1}, 6, {41, 1}},
    };
    for (const Case& c : cases) {
        ScriptedSaverIo io;
        io.SetHundredths(99);
        SnakeSaver snake(io, 12);
        snake.PlaceAt(c.start, c.direction);
        snake.Step();
        EXPECT_EQ(snake.Head(), c.after) << c.name;
    }
    // Placed at random, the head stays off column 80 and the last row.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        // Two hundred seeds give two hundred random placements. Each must start within columns
        // 1..79 and rows up to 24, and 500 steps must keep the head within rows 1..25 and at most
        // column 79.
        ScriptedSaverIo io(25, seed);
        SnakeSaver snake(io, 12);
        snake.Place();
        EXPECT_GE(snake.Head().col, 1);
        EXPECT_LE(snake.Head().col, 79);
        EXPECT_LE(snake.Head().row, 24);
        for (int i = 0; i < 500; ++i) {
            snake.Step();
            ASSERT_GE(snake.Head().row, 1);
            ASSERT_LE(snake.Head().row, 25);
            ASSERT_LE(snake.Head().col, 79);
        }
    }
}

TEST(SnakeSaver, RunsOnABlankScreenAndGivesTheScreenBack) {
    ScriptedSaverIo io;
    FillPattern(io.Video());
    io.Video().SetCursor(7, 9);
    io.Pointer().showCount = 1;
    const std::vector<Cell> before = Snapshot(io.Video());
    bool blankSeen = false, pointerHidden = true, cursorHidden = true;
    // Runs at every wait, before time moves on. The first wait counts cells that are blank on 0x01
    // and allows two that are not, the width of one segment. Both flags fold over every wait, so a
    // single wait with the pointer or cursor showing makes them false.
    io.onWait = [&](bool) {
        if (io.Waits() == 1) {
            int blanks = 0;
            for (const Cell& c : Snapshot(io.Video())) blanks += c == Cell{' ', 0x01};
            blankSeen = blanks >= 80 * 25 - 2;
        }
        pointerHidden = pointerHidden && !io.Pointer().Visible();
        cursorHidden = cursorHidden && !io.Video().CursorVisible();
    };
    // The saver must return within 100 ms of this 'x'. It must leave the pattern, the pointer's
    // show count of 1 and the visible cursor at column 7 exactly as they were.
    io.KeyAt(1000, 'x');
    RunSnakeSaver(io, 60);
    EXPECT_TRUE(blankSeen);
    EXPECT_TRUE(pointerHidden);
    EXPECT_TRUE(cursorHidden);
    EXPECT_GE(io.Now(), 1000u);
    EXPECT_LT(io.Now(), 1100u);
    EXPECT_EQ(Snapshot(io.Video()), before);
    EXPECT_EQ(io.Pointer().showCount, 1);
    EXPECT_TRUE(io.Video().CursorVisible());
    EXPECT_EQ(io.Video().CursorCol(), 7);
}

TEST(SnakeSaver, ArrowKeysGoOnAndAnyOtherInputEnds) {
    // Arrow keys at 100 to 400 ms only steer or resize, so the run must pass 500 ms. Each kind of
    // last input must then end it before 600 ms.
    for (const uint8_t last : {uint8_t{'x'}, key::kEsc, key::kMouseLeft, key::kMouseRight, key::kF1}) {
        ScriptedSaverIo io;
        io.KeyAt(100, key::kUp);
        io.KeyAt(200, key::kLeft);
        io.KeyAt(300, key::kRight);
        io.KeyAt(400, key::kDown);
        io.KeyAt(500, last);
        RunSnakeSaver(io, 60);
        EXPECT_GE(io.Now(), 500u) << int{last};
        EXPECT_LT(io.Now(), 600u) << int{last};
    }
}

TEST(SnakeSaver, AHeldModifierEndsItAndIsWaitedOut) {
    ScriptedSaverIo io;
    // No key is scripted, so only the second held span can end the run before the scripted give-up
    // point at 600000 ms.
    io.ModifierHeldBetween(0, 300);     // still held from the key that started it
    io.ModifierHeldBetween(2000, 2500);  // Ctrl pressed to end it
    uint64_t firstStep = 0;
    io.onWait = [&](bool) {
        // Records when the Snake first appears. A value of at least 300 shows nothing was drawn
        // while the first modifier was held.
        if (firstStep == 0 && SnakeOnScreen(io.Video())) firstStep = io.Now();
    };
    RunSnakeSaver(io, 60);
    EXPECT_GE(firstStep, 300u) << "no step while the first modifier is held";
    EXPECT_GE(io.Now(), 2500u) << "returns once Ctrl is let go";
    EXPECT_LT(io.Now(), 2600u);
}

// A frame shown to the terminal differs from the one before only around the
// head and the tail, so a step costs a few cells, not the whole body.
TEST(SnakeSaver, ShownFramesChangeOnlyAroundHeadAndTail) {
    ScriptedSaverIo io;
    std::vector<Cell> lastShown;
    size_t most = 0;
    io.onWait = [&](bool show) {
        // Frames before 5000 ms are skipped. After that, each shown frame is compared with the
        // previous shown frame, and the largest count of changed cells is kept.
        if (!show || io.Now() < 5000) return;  // full length by then
        std::vector<Cell> now = Snapshot(io.Video());
        if (!lastShown.empty()) {
            size_t changed = 0;
            for (size_t i = 0; i < now.size(); ++i) changed += now[i] != lastShown[i];
            most = std::max(most, changed);
        }
        lastShown = std::move(now);
    };
    io.KeyAt(20000, 'x');
    RunSnakeSaver(io, 60);
    EXPECT_GT(io.FramesShown(), 100);
    // At the default 25 ms delay, one wait in four shows a frame, with a slack of 4. The 20000 ms
    // run gives well over 100 frames.
    EXPECT_LE(io.FramesShown() * 4, io.Waits() + 4) << "one frame in four steps at 25 ms";
    EXPECT_LE(most, 20u);
}

TEST(FallingStoneSaver, ABlankScreenHandsOverToTheSnakeAfterTheFirstFall) {
    ScriptedSaverIo io;
    io.Video().Fill(1, 1, 80, 25, ' ', 0x07);
    const std::vector<Cell> before = Snapshot(io.Video());
    uint64_t snakeAt = 0;
    io.onWait = [&](bool) {
        if (snakeAt == 0 && SnakeOnScreen(io.Video())) snakeAt = io.Now();
    };
    io.KeyAt(5000, 'x');
    RunFallingStoneSaver(io, 60);
    EXPECT_GT(snakeAt, 0u);
    // The bound allows 25 rows at 30 ms each plus 100 ms. The blank screen, on attribute 0x07,
    // must come back after the 'x' at 5000 ms.
    EXPECT_LE(snakeAt, 25u * 30 + 100) << "right after one fall";
    EXPECT_EQ(Snapshot(io.Video()), before);
}

TEST(FallingStoneSaver, StonesFallAndVanishAndTheScreenComesBack) {
    ScriptedSaverIo io;
    FillPattern(io.Video());
    io.Pointer().showCount = 1;
    const std::vector<Cell> before = Snapshot(io.Video());
    int blanks = 0;
    // Keeps the largest number of spaces seen at any wait. The pattern has none, so more than five
    // shows that stones were taken from their cells.
    io.onWait = [&](bool) {
        int n = 0;
        for (const Cell& c : Snapshot(io.Video())) n += c.ch == ' ';
        blanks = std::max(blanks, n);
    };
    io.KeyAt(20000, 'x');
    RunFallingStoneSaver(io, 60);
    EXPECT_GT(blanks, 5) << "picked characters are gone from the screen";
    EXPECT_EQ(Snapshot(io.Video()), before);
    EXPECT_EQ(io.Pointer().showCount, 1);
}

TEST(FallingStoneSaver, AModifierHeldDuringAFallEndsItAfterTheFall) {
    ScriptedSaverIo io;
    FillPattern(io.Video());
    const std::vector<Cell> before = Snapshot(io.Video());
    // A 40 ms hold during the first fall. The run must end after the hold and before 1000 + 26 *
    // 30 = 1780 ms, so no second fall begins.
    io.ModifierHeldBetween(1000, 1040);
    RunFallingStoneSaver(io, 60);
    EXPECT_GE(io.Now(), 1040u);
    EXPECT_LT(io.Now(), 1000u + 26 * 30) << "no second fall begins";
    EXPECT_EQ(Snapshot(io.Video()), before);
}

struct ShellLog {
    std::vector<std::string> programs, commandLines;
    std::vector<std::vector<Cell>> screensAtProgram, screensAtCommandLine;
};

// Both callbacks hold io and log by reference, so the shell must not outlive them. The program
// callback returns the given code without running anything. The command-line callback paints the
// whole screen, so a later match with the first snapshot shows the saver restored the screen after
// that call.
ExternalSaverShell LoggingShell(ScriptedSaverIo& io, ShellLog& log, DosCode result) {
    return ExternalSaverShell{
        [&io, &log, result](const std::string& c) {
            log.programs.push_back(c);
            log.screensAtProgram.push_back(Snapshot(io.Video()));
            return result;
        },
        [&io, &log](const std::string& c) {
            log.commandLines.push_back(c);
            log.screensAtCommandLine.push_back(Snapshot(io.Video()));
            io.Video().Fill(1, 1, 80, 25, '#', 0x1F);  // the panels drawn anew
        }};
}

TEST(ScreenSaver, TypeChoosesTheSaver) {
    struct Case {
        uint8_t type;
        bool snakeFirst;  // the screen blanks at once for the Snake; the stones start on it as it is
        bool external;
    };
    // Only type 1 blanks the screen by the first wait; the bottom-right cell turns from the
    // pattern's 'B' to a blank on 0x01. Types 2, 0 and 9 start on the screen as it is. Only type 3
    // passes SaverCommand to the shell, and only once.
    for (const Case c : {Case{1, true, false}, Case{2, false, false}, Case{0, false, false}, Case{9, false, false},
                         Case{3, false, true}}) {
        ScriptedSaverIo io;
        FillPattern(io.Video());
        const std::vector<Cell> before = Snapshot(io.Video());
        ConfigRecord config;
        SetDefaultConfig(config);
        config.SaverType = c.type;
        config.SaverCommand = "STARS.EXE";
        bool blankAtFirstWait = false;
        io.onWait = [&](bool) {
            if (io.Waits() == 1) blankAtFirstWait = io.Video().Get(80, 25) == Cell{' ', 0x01};
        };
        io.KeyAt(300, 'x');
        ShellLog log;
        RunScreenSaver(io, config, LoggingShell(io, log, kDosOk));
        EXPECT_EQ(blankAtFirstWait, c.snakeFirst) << int{c.type};
        EXPECT_EQ(log.programs.size(), c.external ? 1u : 0u) << int{c.type};
        EXPECT_EQ(Snapshot(io.Video()), before) << int{c.type};
    }
}

TEST(ExternalSaver, ResultsChooseWhatFollows) {
    struct Case {
        const char* name;
        const char* command;
        DosCode result;
        bool commandLine, snake, message;
    };
    // kDosOk ends with the program. File-not-found and no-memory rerun the same command through
    // the command line. Access denied falls back to the Snake. Path-not-found, and file-not-found
    // for the host path, show a message instead.
    const Case cases[] = {
        {"ran", "STARS /fast", kDosOk, false, false, false},
        {"not found: through the interpreter", "STARS /fast", kDosFileNotFound, true, false, false},
        {"no memory: through the interpreter", "STARS /fast", kDosInsufficientMemory, true, false, false},
        {"another DOS error: the Snake", "STARS /fast", kDosAccessDenied, false, true, false},
        {"no such directory: said", "C:\\NONE\\STARS /fast", kDosPathNotFound, false, false, true},
        {"a host path not found: said", "/home/ann/bin/stars /fast", kDosFileNotFound, false, false, true},
    };
    for (const Case& c : cases) {
        ScriptedSaverIo io;
        FillPattern(io.Video());
        const std::vector<Cell> before = Snapshot(io.Video());
        bool snake = false;
        io.onWait = [&](bool) { snake = snake || SnakeOnScreen(io.Video()); };
        io.KeyAt(500, 'x');
        ShellLog log;
        ExternalSaverShell shell = LoggingShell(io, log, c.result);
        std::vector<std::string> messages;
        std::vector<std::vector<Cell>> screensAtMessage;
        // Set after LoggingShell, so each message is logged together with the screen at that
        // moment.
        shell.showMessage = [&](const std::string& text) {
            messages.push_back(text);
            screensAtMessage.push_back(Snapshot(io.Video()));
        };
        RunExternalSaver(io, c.command, 60, shell);
        ASSERT_EQ(log.programs, std::vector<std::string>{c.command}) << c.name;
        // Every cell is a blank on attribute 0x07 when the program is called.
        for (const Cell& cell : log.screensAtProgram.at(0)) ASSERT_EQ(cell, (Cell{' ', 0x07})) << c.name;
        EXPECT_EQ(log.commandLines.size(), c.commandLine ? 1u : 0u) << c.name;
        if (c.commandLine) {
            EXPECT_EQ(log.commandLines[0], c.command);
            EXPECT_EQ(log.screensAtCommandLine.at(0), before) << "the screen is back before the command line runs";
        }
        EXPECT_EQ(snake, c.snake) << c.name;
        ASSERT_EQ(messages.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            // The message is fixed text, a '|' and the command up to its first space, e.g.
            // "C:\NONE\STARS". With no space, find gives npos and substr keeps the whole command.
            EXPECT_EQ(messages[0], "Screen saver program not found:|" + std::string(c.command).substr(0, std::string(c.command).find(' ')));
            EXPECT_EQ(screensAtMessage.at(0), before) << "the message comes over the screen the user had";
        }
        EXPECT_EQ(Snapshot(io.Video()), before) << c.name;
    }
    ScriptedSaverIo io;
    ShellLog log;
    // An empty command returns without calling the program callback.
    RunExternalSaver(io, "", 60, LoggingShell(io, log, kDosOk));
    EXPECT_TRUE(log.programs.empty()) << "an empty command does nothing";
}

}  // namespace
}  // namespace wyn
