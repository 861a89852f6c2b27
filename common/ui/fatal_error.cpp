/*
 * Shows internal failures in a red box on the visible screen, then either goes on or ends the
 * program. ReportFatalError records the number and cause and saves the cells under the box on page
 * 0. It then draws the number with its kInfo text and severity, and waits in WaitForEsc. For
 * numbers FatalErrorIsSerious accepts, the saved cells are put back and the caller continues. For
 * any other number, the ProgramEnd function gets the number's low byte.
 */
#include "common/ui/fatal_error.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace wyn {

namespace {

// One row of the Info table, looked up by number.
struct InfoText {
    int number;
    std::string_view text;
};

constexpr InfoText kInfo[] = {
    {400, "VGetMem failure to allocate VRAM"},
    {401, "VFreeMem - Invalid VPointer"},
    {402, "MoveToVMem - Invalid VPointer"},
    {403, "GetFromVMem - Invalid VPointer"},
    {410, "MoveToItemNumber - Unsuccessful"},
    {500, "GetFromDisk: Invalid FPos specified."},
    {502, "MoveToDisk: Invalid FPos specified."},
    {503, "MoveToDisk: Size did not match result."},
    {510, "Screens - Maximum screen exceeded."},
    {511, "Screens - Insufficient memory to create screen."},
    {512, "Screens - Screen not saved, cannot activate."},
    {514, "Screens - Screen not created, cannot restore."},
    {515, "Screens - Screen not created, cannot clear."},
    {527, "Error in index file assignment."},
    {529, "I/O error accessing file."},
};

constexpr uint8_t kAttr = 0x40;  // black on red
constexpr int kFatalLeft = 10, kFatalTop = 5, kFatalRight = 70, kFatalBottom = 15;

// Text centred in width columns starting at col, the way the box lays out its titles.
void WriteCentred(VideoModel& v, int col, int row, int width, std::string_view text) {
    const int len = static_cast<int>(text.size());
    // "! FATAL ERROR !" (15 characters) in 58 columns pads 21 and starts at column 32. Text as
    // wide as width, or wider, starts at col.
    const int pad = len < width ? (width - len) / 2 : 0;
    v.WriteText(col + pad, row, text, kAttr);
}

// Text from col, cut at the box's right border so the frame stays whole.
void WriteInBox(VideoModel& v, int col, int row, std::string_view text) {
    // From column 12 this leaves 58 characters, columns 12 to 69.
    const size_t room = static_cast<size_t>(kFatalRight - col);
    v.WriteText(col, row, text.substr(0, room), kAttr);
}

void WaitForEsc(Console& c) {
    for (;;) {
        c.WaitInput(-1);
        // Mouse events are read and dropped. The drain stops when a read fails.
        while (c.MouseWaiting())
            if (!c.ReadMouse()) break;
        // Only Esc, ASCII 27, leaves. A closed input with no key also leaves, so the wait cannot
        // go on with nothing left to read.
        if (std::optional<KeyEvent> k = c.ReadKey()) {
            if (k->ascii == 27) return;
        } else if (c.InputClosed()) {
            return;
        }
    }
}

}  // namespace

ProgramEnd ExitProcess() {
    // std::exit runs static destructors but not the destructors of objects on the stack.
    return [](int code) { std::exit(code); };
}

std::string_view FatalErrorInfo(int number) {
    for (const InfoText& i : kInfo)
        if (i.number == number) return i.text;
    return {};
}

bool FatalErrorIsSerious(int number) {
    return number == 401 || number == 410 || number == 421 || number == 438;
}

void FatalErrors::ReportFatalError(int number, std::string_view cause) {
    // The counters and last cause are set before drawing, so they hold even when the end function
    // never returns.
    ++reports_;
    lastNumber_ = number;
    lastCause_ = std::string(cause);
    VideoModel& v = console_.Video();
    const bool serious = FatalErrorIsSerious(number);

    // The box is drawn on the visible screen whatever page output goes to.
    const int page = v.OutputPage();
    // The page saved above is restored on both ways out.
    v.SetOutputPage(0);
    // The 11 rows by 61 columns under the box are saved in row order, 671 cells, and put back in
    // the same order on the serious path.
    std::vector<Cell> under;
    for (int r = kFatalTop; r <= kFatalBottom; ++r)
        for (int c = kFatalLeft; c <= kFatalRight; ++c) under.push_back(v.Get(c, r));

    v.Fill(kFatalLeft, kFatalTop, kFatalRight, kFatalBottom, ' ', kAttr);
    WriteCentred(v, 11, 6, 58, "! FATAL ERROR !");
    WriteInBox(v, 12, 8, "  Number: " + std::to_string(number));
    WriteInBox(v, 12, 9, "   Cause: " + std::string(cause));
    WriteInBox(v, 12, 10, "    Info: " + std::string(FatalErrorInfo(number)));
    WriteInBox(v, 12, 11, serious ? "Severity: Serious" : "Severity: He's dead Jim.");
    WriteCentred(v, 12, 13, 58, "Press the <ESC> key.");
    console_.Flush();
    WaitForEsc(console_);

    if (!serious) {
        // DOS keeps the low byte of an exit code; so does the host.
        if (end_) end_(number & 0xFF);
        v.SetOutputPage(page);
        return;
    }
    size_t i = 0;
    for (int r = kFatalTop; r <= kFatalBottom; ++r)
        for (int c = kFatalLeft; c <= kFatalRight; ++c) v.Put(c, r, under[i++]);
    console_.Flush();
    v.SetOutputPage(page);
}

}  // namespace wyn
