/*
 * Builds the "File Print" form that asks where to print and the window that shows the printing's
 * progress. Both use the same left and right columns and the same five rows above the screen
 * middle. AskPrintTarget takes one of two paths to the same form: through an OpUi's AskForm, or by
 * running it directly on a screen. Either way it returns the text of the form's first field.
 * OpenPrintWindow hands out a PrintWindow as a PrintView, and PrintFiles feeds it file names and
 * bar values as it prints.
 */
#include "fm/operations/print_files_dialog.h"

#include "common/config/colour_table.h"
#include "common/config/session_record.h"
#include "common/ui/dialogs.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operations/dialog_form_screen.h"
#include "fm/operations/print_files.h"
#include "fm/panels/dialog_style.h"
#include "kit/window.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/padded_text.h"
#include "platform/video.h"

namespace wyn {

namespace {

constexpr int kPrintLeft = 10, kPrintRight = 70;
constexpr int kPrintBarWidth = 55;

constexpr int kPrintAboveMiddle = 5;

// Five rows above the middle: on a 25-row screen 25 / 2 - 5 = 7, so the window spans rows 7 to 17.
int PrintDialogTop(const OpScreen& s) { return s.video.Rows() / 2 - kPrintAboveMiddle; }

WindowStyle PrintStyle(const OpScreen& s) { return DialogStyle(s.colours, "File Print", 11, TitleBrackets::Tee); }

// The printing window: source, target and the percent bar.
class PrintWindow final : public PrintView {
public:
    // Labels are written once here; Names and Bar only rewrite the values from column 20 and the
    // bar inside the frame drawn from column 12 to 68.
    explicit PrintWindow(OpScreen& s) : s_(s), t_(PrintDialogTop(s)), w_(s.video, kPrintLeft, t_, kPrintRight, t_ + 10, PrintStyle(s)) {
        const uint8_t text = s.colours.Attr(Colour::FunctionText);
        w_.WriteAt(12, t_ + 2, "Source: ", text);
        w_.WriteAt(12, t_ + 3, "Target: ", text);
        w_.WriteAt(12, t_ + 6, "Percent Complete", text);
        DrawFrame(s.video, 12, t_ + 7, 68, t_ + 9, FrameKind::Single, text);
    }
    void Names(std::string_view source, std::string_view target) override {
        const uint8_t text = s_.colours.Attr(Colour::FunctionText);
        // Each path is shortened and padded to 35 columns, so a short name fully covers a longer
        // one shown before it.
        w_.WriteAt(20, t_ + 2, Padded(ShortenPath(source, 35), 35), text);
        w_.WriteAt(20, t_ + 3, Padded(ShortenPath(target, 35), 35), text);
        s_.input.host().console.Flush();  // printing waits for no key, which is when the screen is sent otherwise
    }
    void Bar(uint64_t done, uint64_t total) override {
        // Percent of a file of any size in the bar's 32-bit figures.
        const int32_t permille = total == 0 ? 1000 : static_cast<int32_t>(done * 1000 / total);
        // The permille is worked out in 64 bits before the cast: 3,000 of 12,000 bytes gives 250,
        // a quarter of the bar.
        s_.dialogs.DrawPercentBar(13, t_ + 8, s_.colours.Attr(Colour::FunctionText), kPrintBarWidth, permille, 1000);
        s_.input.host().console.Flush();
    }

private:
    OpScreen& s_;
    int t_;
    Window w_;
};

}  // namespace

// The single field starts with the previous target and takes at most SessionRecord::kPrintLen
// characters, the same length PrintFiles cuts to when long names are off.
DialogForm PrintTargetForm(const PrintPrompt& prompt) {
    DialogForm d;
    d.title = "File Print";
    d.titleCol = 11;
    d.left = kPrintLeft;
    d.right = kPrintRight;
    d.aboveMiddle = kPrintAboveMiddle;
    d.height = 10;
    d.lines = {{0, 3, prompt.prompt}};
    FormField target;
    target.col = 12;
    target.row = 5;
    target.text = prompt.target;
    target.width = 57;
    target.maxLength = static_cast<int>(SessionRecord::kPrintLen);
    target.longNameWidth = target.width;
    target.longPath = true;
    d.fields = {target};
    d.okCol = 28;
    d.okRow = 7;
    d.cancelCol = 44;
    d.cancelRow = 7;
    d.helpTopic = kHelpPrint;
    return d;
}

std::optional<std::string> AskPrintTarget(OpUi& ui, const PrintPrompt& prompt) {
    return FirstFieldText(ui.AskForm(PrintTargetForm(prompt)));
}

std::optional<std::string> AskPrintTarget(OpScreen& screen, const PrintPrompt& prompt) {
    return FirstFieldText(RunDialogForm(screen, PrintTargetForm(prompt)));
}

std::unique_ptr<PrintView> OpenPrintWindow(OpScreen& screen) { return std::make_unique<PrintWindow>(screen); }

}  // namespace wyn
