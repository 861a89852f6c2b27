// The boxes of connecting a remote drive, drawn on the screen.
#include "fm/operations/remote_login.h"

#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "fm/crypt/password.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operation_support/op_ui.h"
#include "kit/form.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/console.h"
#include "platform/dos/dos_charset.h"
#include "platform/host.h"

namespace wyn {

namespace {

constexpr int kLoginLeft = 8, kLoginTop = 7, kLoginRight = 72, kLoginBottom = 17;
// 72 - 8 - 3 = 61 columns of text, starting at column 10.
constexpr int kLoginTextWidth = kLoginRight - kLoginLeft - 3;

// ssh's words as screen text: CP437, no control characters, split into lines.
std::vector<std::string> ScreenLines(std::string_view text) {
    std::vector<std::string> out;
    std::string line;
    // Bytes below 0x20, such as CR and tabs, are dropped. Text after the last newline still
    // becomes a line, and trailing blank lines are removed, so "Password:\n" yields one line.
    for (char c : Cp437FromUtf8Lossy(text, '?')) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            line += c;
        }
    }
    out.push_back(line);
    while (!out.empty() && out.back().find_first_not_of(' ') == std::string::npos) out.pop_back();
    return out;
}

// Only cuts; a short text is returned unpadded.
std::string Fit(std::string text, size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

}  // namespace

bool AskRemoteLoginSecret(OpScreen& screen, std::string_view who, std::string_view question, std::string& answer) {
    const ColourTable& c = screen.colours;
    Window box(screen.video, kLoginLeft, kLoginTop, kLoginRight, kLoginBottom,
               BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Remote Drive", kLoginLeft + 1));
    const uint8_t text = c.Attr(Colour::FunctionText);
    box.WriteAt(kLoginLeft + 2, kLoginTop + 2, Fit("Connecting to " + std::string(who), kLoginTextWidth), text);
    // The last two lines of ssh's question: the one that names what it wants.
    const std::vector<std::string> lines = ScreenLines(question);
    const size_t first = lines.size() > 2 ? lines.size() - 2 : 0;
    for (size_t i = first; i < lines.size(); ++i)
        box.WriteAt(kLoginLeft + 2, kLoginTop + 4 + static_cast<int>(i - first), Fit(lines[i], kLoginTextWidth), text);
    Form form(screen.input);
    form.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
    form.SetLetterHotKeys(true);
    TextFieldOptions field;
    field.width = 40;
    field.maxLength = 255;
    std::string typed;
    box.WriteAt(kLoginLeft + 2, kLoginTop + 7, "Password: ", text);
    const int at = form.AddPassword(kLoginLeft + 12, kLoginTop + 7, "", field, &typed);
    AddOkCancel(form, 28, kLoginBottom - 1, 42, kLoginBottom - 1);
    const bool accepted = form.Run(at).accepted;
    // answer changes only on OK. The local copy is wiped whether or not the user accepted.
    if (accepted) answer = typed;
    WipeString(typed);
    return accepted;
}

std::unique_ptr<OpNotice> ShowRemoteConnectingNotice(OpScreen& s, std::string_view who) {
    // Box width is the text plus 6, centred on 80 columns: a 21-character text gives width 27 and
    // left (80 - 27) / 2 = 26.
    const std::string text = Fit("Connecting to " + std::string(who) + "...", 56);
    const int width = static_cast<int>(text.size()) + 6;
    const int left = (80 - width) / 2;
    return ShowNoticeWindow(s, left, 10, left + width - 1, 14,
                            BoxStyle(s.colours, Colour::FunctionWindow, Colour::FunctionText, "Remote Drive", left + 1),
                            2, text, s.colours.Attr(Colour::FunctionText));
}

// Only lines holding "fingerprint is " are kept, each split in two. is + 14 ends just before the
// space, and is + 15 starts after it. So "K fingerprint is F" becomes "K fingerprint is:" and then
// "F".
std::vector<std::string> HostKeyQuestionLines(std::string_view who, std::string_view sshQuestion) {
    std::vector<std::string> out{Fit("ssh does not know the host key of " + std::string(who) + ".", kLoginTextWidth)};
    for (const std::string& line : ScreenLines(sshQuestion)) {
        const size_t is = line.find("fingerprint is ");
        if (is == std::string::npos) continue;
        out.push_back(line.substr(0, is + 14) + ":");
        out.push_back(Fit(line.substr(is + 15), kLoginTextWidth));
    }
    out.push_back("Do you trust this key and connect?");
    return out;
}

bool AskRemoteHostKey(OpScreen& screen, std::string_view who, std::string_view sshQuestion) {
    const ColourTable& c = screen.colours;
    Window box(screen.video, kLoginLeft, kLoginTop, kLoginRight, kLoginBottom,
               BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Remote Drive", kLoginLeft + 1));
    const uint8_t text = c.Attr(Colour::FunctionText);
    const std::vector<std::string> lines = HostKeyQuestionLines(who, sshQuestion);
    // At most six lines fit, rows 9 to 14 of a box from 7 to 17, above the buttons at row 15.
    // Lines past the sixth are not shown.
    for (size_t i = 0; i < lines.size() && i < 6; ++i)
        box.WriteAt(kLoginLeft + 2, kLoginTop + 2 + static_cast<int>(i), lines[i], text);
    Form form(screen.input);
    form.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
    form.SetLetterHotKeys(true);
    const int yes = form.AddButton(30, kLoginBottom - 2, "Yes");
    const int no = form.AddButton(42, kLoginBottom - 2, "No");
    // The safe answer is the one Enter gives.
    const FormResult r = form.Run(no);
    // Only an accepted Yes trusts the key; No or Esc gives false.
    return r.accepted && r.button == yes;
}

}  // namespace wyn
