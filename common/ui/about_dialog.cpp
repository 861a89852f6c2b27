/*
 * Draws an About box at the rows LayoutAboutBox gives for the current screen, in the Function
 * Window colour, fills in the centred texts and an Ok button, and blocks until a single key or
 * click.
 */
#include "common/ui/about_dialog.h"

#include "common/ui/dialogs.h"
#include "kit/window.h"

namespace wyn {

void ShowAboutBox(Dialogs& dialogs, const AboutBoxText& text, const DetectedEnvironment& env) {
    Input& input = dialogs.input();
    VideoModel& v = input.host().console.Video();
    const AboutBoxLayout l = LayoutAboutBox(text, v.Rows());
    const uint8_t attr = dialogs.colours().Attr(Colour::FunctionWindow);
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.shadow = true;
    style.frameAttr = style.textAttr = attr;
    style.title = std::string(text.title);
    style.brackets = TitleBrackets::None;  // the text carries its own "╣ ╠"
    style.titleCol = l.titleCol;
    Window w(v, l.left, l.top, l.right, l.bottom, style);
    // Every line is placed by CentredColumn between the layout's centre columns, so a line wider
    // than that span starts at its left edge.
    auto centred = [&](int row, std::string_view line) {
        w.WriteAt(CentredColumn(line, l.centreLeft, l.centreRight), row, line, attr);
    };
    centred(l.productRow, text.productLine);
    int row = l.firstMoreRow;
    for (std::string_view line : text.moreLines) centred(row++, line);
    const std::string envLine = EnvironmentLine(env);
    // The environment row stays blank when EnvironmentLine returns nothing.
    if (!envLine.empty()) centred(l.environmentRow, envLine);
    dialogs.ClearTrackedButtons();
    dialogs.DrawButton(l.okCol, l.okRow, 8, "Ok", "O", 'O');
    // Any key or click closes the box; what was read is not checked against the Ok button.
    input.ReadKeyOrMouse();
}

}  // namespace wyn
