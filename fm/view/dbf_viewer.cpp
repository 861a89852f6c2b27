/*
 * Shows a dBase table one record per screen: a title bar on row 1, field names and the current
 * record's field text in the body, and a status bar on the last row. Run draws the names, then
 * record 1, and then turns keys into record steps, jumps, field-list scrolling or help until Esc
 * or the right button. ShowNames and ShowRecord share first_, the number of the field on the top
 * body row, so every scroll redraws names and values together. ViewDbf returns false without
 * drawing anything when OpenDbf gives no table.
 */
#include "fm/view/dbf_viewer.h"

#include <algorithm>

#include "common/ui/dialogs.h"
#include "kit/window.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/padded_text.h"

namespace wyn {

namespace {

constexpr uint8_t kTextAttr = 0x07;
constexpr uint8_t kBarAttr = 0x1F;
// Names are right-aligned in 15 columns plus a colon, starting at column 3, so they end at column
// 18; values start at column 20 and, padded to 59, end at column 78.
constexpr int kNameCol = 3;
constexpr int kValueCol = 20;
constexpr int kValueWidth = 59;
constexpr int kHelpTopic = 107;

class DbfBrowser {
public:
    // rows_ is read once here, and every row position below is computed from it.
    DbfBrowser(ViewerContext& ctx, DbfTable& table)
        : ctx_(ctx), table_(table), video_(ctx.input.host().console.Video()), rows_(video_.Rows()) {}

    void Run() {
        WindowStyle bar;
        bar.frame = FrameKind::None;
        bar.frameAttr = bar.textAttr = kBarAttr;
        WindowStyle main = bar;
        main.frameAttr = main.textAttr = kTextAttr;
        Window title(video_, 1, 1, 80, 1, bar);
        title.WriteAt(1, 1, Padded("Wyn dBase Viewer", 69), kBarAttr);
        Window body(video_, 1, 2, 80, rows_ - 1, main);
        Window status(video_, 1, rows_, 80, rows_, bar);
        video_.SetCursorVisible(false);

        ShowNames();
        // On an empty table, record 1 is out of range, so only the status is drawn and the loop
        // still runs.
        if (!ShowRecord(1)) return;
        for (;;) {
            const uint8_t k = ctx_.input.ReadKeyOrMouse();
            bool ok = true;
            switch (k) {
                case key::kEsc:
                case key::kMouseRight: return;
                // The widening keeps record 0 minus 1 at -1 instead of wrapping; an out-of-range
                // number only redraws the status, so PgUp on record 1 does nothing.
                case key::kPgDn: ok = ShowRecord(static_cast<int64_t>(table_.CurrentRecord()) + 1); break;
                case key::kPgUp: ok = ShowRecord(static_cast<int64_t>(table_.CurrentRecord()) - 1); break;
                case key::kCtrlPgUp: ok = ShowRecord(1); break;
                case key::kCtrlPgDn: ok = ShowRecord(table_.RecordCount()); break;
                case key::kDown:
                    // Scrolls only while the last field is still below the bottom row: with 25
                    // rows (19 field rows) and 25 fields, first_ stops at 7, which shows fields 7
                    // to 25.
                    if (first_ + FieldRows() - 1 < table_.FieldCount()) {
                        ++first_;
                        ShowNames();
                        // ShowNames has blanked the value column too, so the record must be drawn
                        // again.
                        ok = ShowRecord(table_.CurrentRecord());
                    }
                    break;
                case key::kUp:
                    if (first_ > 1) {
                        --first_;
                        ShowNames();
                        ok = ShowRecord(table_.CurrentRecord());
                    }
                    break;
                case key::kF1: ctx_.dialogs.ShowHelp(kHelpTopic); break;
                default: break;
            }
            if (!ok) return;
        }
    }

private:
    // Field rows start on screen row 4 (r + 3), so with 25 rows they fill rows 4 to 22.
    int FieldRows() const { return rows_ - 6; }

    void ShowNames() {
        video_.Fill(1, 2, 80, rows_ - 1, ' ', kTextAttr);
        for (int r = 1; r <= FieldRows(); ++r) {
            const int f = r + first_ - 1;
            if (f > table_.FieldCount()) break;
            video_.WriteText(kNameCol, r + 3, RightAligned(table_.Field(f).name, 15) + ":", kTextAttr);
        }
    }

    // False when the record could not be read (the message was shown).
    bool ShowRecord(int64_t n) {
        // A number outside 1..RecordCount reads nothing, so the shown record stays current.
        if (n >= 1 && n <= static_cast<int64_t>(table_.RecordCount())) {
            const int rc = ReadDbfRecord(table_, static_cast<uint32_t>(n));
            if (rc != kDbfOk) {
                ctx_.dialogs.ShowMessage("|Error reading " + table_.Path() + "||I/O error accessing file.");
                return false;
            }
            for (int r = 1; r <= FieldRows(); ++r) {
                const int f = r + first_ - 1;
                if (f > table_.FieldCount()) break;
                video_.WriteText(kValueCol, r + 3, Padded(DbfFieldText(table_, f), kValueWidth), kTextAttr);
            }
        }
        DrawStatus();
        return true;
    }

    void DrawStatus() {
        std::string notes;
        // Record 0 means no record has been read, so there is no deleted flag to report.
        if (table_.CurrentRecord() != 0 && table_.Deleted()) notes += " Deleted";
        if (table_.MemoMissing()) notes += " (memo file missing)";
        // The record figures stay visible however long the path is.
        const int pathRoom = 52 - static_cast<int>(notes.size());
        std::string line(1, ' ');
        line += ShortenPath(AsciiUpper(table_.Path()), pathRoom);
        line += "       Record ";
        line += RightAligned(std::to_string(table_.CurrentRecord()), 5);
        line += '/';
        line += Padded(std::to_string(table_.RecordCount()), 6);
        line += ' ';
        line += notes;
        video_.WriteText(1, rows_, Padded(line, 80), kBarAttr);
    }

    ViewerContext& ctx_;
    DbfTable& table_;
    VideoModel& video_;
    int rows_;
    int first_ = 1;
};

}  // namespace

void BrowseDbf(ViewerContext& ctx, DbfTable& table) { DbfBrowser(ctx, table).Run(); }

bool ViewDbf(ViewerContext& ctx, const Dos& dos, std::string_view path) {
    std::unique_ptr<DbfTable> table = OpenDbf(dos, path);
    if (!table) return false;
    BrowseDbf(ctx, *table);
    return true;
}

}  // namespace wyn
