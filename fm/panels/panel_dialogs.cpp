/*
 * Draws and runs the panel dialogs on a Window holding a Form. Each box is centred on the screen's
 * rows, and its fields are laid out at fixed columns. Only an accepted form writes anything back:
 * the sort key and the masks go into the ConfigRecord, while the drive comes back as a letter.
 */
#include "fm/panels/panel_dialogs.h"

#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "fm/panels/dialog_style.h"
#include "kit/form.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/video.h"

namespace wyn {

bool SelectSortKey(Input& input, VideoModel& video, const ColourTable& colours, ConfigRecord& config,
                   const Panel& active, const HelpCallback& help) {
    // Panels without a list get no dialog, and the call returns false.
    if (!active.IsListMode()) return false;
    const int mid = video.Rows() / 2;
    // The box spans mid-5 to mid+5, so 25 rows give mid 12 and rows 7 to 17.
    const int top = mid - 5;
    Window box(video, 18, top, 62, mid + 5,
               DialogStyle(colours, active.isLeft ? "Left Panel Sort Key" : "Right Panel Sort Key", 19,
                           TitleBrackets::Tee));
    const uint8_t text = colours.Attr(Colour::FunctionText);
    // The order of the choices matches the stored key values 0 to 4, so the radio index is the key
    // itself.
    static const char* const kChoices[] = {"( ) Unsorted", "( ) Name", "( ) Extension", "( ) Date & Time", "( ) Size"};
    std::vector<std::pair<int, int>> marks;
    for (int i = 0; i < 5; ++i) {
        box.WriteAt(25, top + 3 + i, kChoices[i], text);
        marks.emplace_back(26, top + 3 + i);
    }
    // This is a reference into the side's own config field, so Ok writes the key for that side
    // only.
    uint8_t& sideKey = active.isLeft ? config.LeftSortKey : config.RightSortKey;
    // A stored value above 4 opens the dialog on Unsorted.
    int choice = sideKey <= 4 ? sideKey : 0;
    Form form(input);
    form.SetColours(DialogColours(colours));
    form.SetKeyHook(HelpHook(help, kHelpSortKey, true));
    form.AddRadio(marks, choice, &choice);
    AddOkCancel(form, 48, top + 4, 48, top + 6);
    const FormResult r = form.Run();
    if (!r.accepted) return false;
    sideKey = static_cast<uint8_t>(choice);
    return true;
}

bool ChangeFilter(Input& input, VideoModel& video, const ColourTable& colours, ConfigRecord& config,
                  const HelpCallback& help) {
    const int mid = video.Rows() / 2;
    const int top = mid - 4;
    Window box(video, 13, top, 68, mid + 4, DialogStyle(colours, "File Filter Change", 14, TitleBrackets::Tee));
    const uint8_t text = colours.Attr(Colour::FunctionText);
    box.WriteAt(23, top + 3, "Include Mask:", text);
    box.WriteAt(23, top + 4, "Exclude Mask:", text);
    // The edits go into copies, so Cancel leaves both masks in the config unchanged.
    std::string include = config.IncludeMask, exclude = config.ExcludeMask;
    Form form(input);
    form.SetColours(DialogColours(colours));
    form.SetKeyHook(HelpHook(help, kHelpFilter, false));
    TextFieldOptions field;
    field.width = 12;
    field.maxLength = 12;
    form.AddText(37, top + 3, include, field, &include);
    form.AddText(37, top + 4, exclude, field, &exclude);
    if (!form.Run().accepted) return false;
    config.IncludeMask = include;
    config.ExcludeMask = exclude;
    return true;
}

std::optional<char> SelectDrive(Input& input, VideoModel& video, const ColourTable& colours, const Dos& dos,
                                const Panel& active, const HelpCallback& help) {
    if (!active.ListsFiles()) return std::nullopt;
    const std::vector<char> drives = dos.Drives();
    if (drives.empty()) return std::nullopt;
    const int n = static_cast<int>(drives.size());
    const int left = active.isLeft ? 5 : 36;
    // Buttons go five to a row, six columns apart, two screen rows per button row, plus five rows
    // of frame and margin. For example, 7 drives give (6/5)*2+5 = 7.
    const int buttonsHeight = ((n - 1) / 5) * 2 + 5;
    // Remote drives name their host below the letters, where the screen has room.
    std::vector<std::string> remoteLines;
    for (char letter : drives)
        if (const std::optional<RemoteAddress> address = dos.DriveAddress(letter)) {
            std::string line = std::string(1, letter) + ": " + Cp437FromUtf8Lossy(address->Display(), '?');
            // A line is capped at 30 characters so it fits inside the 34-wide box, and a longer
            // one ends in "~".
            if (line.size() > 30) line = line.substr(0, 29) + "~";
            remoteLines.push_back(line);
        }
    // If the remote lines would make the box taller than the screen minus two rows, all of them
    // are dropped rather than some.
    if (buttonsHeight + static_cast<int>(remoteLines.size()) > video.Rows() - 2) remoteLines.clear();
    const int h = buttonsHeight + static_cast<int>(remoteLines.size());
    const int top = (video.Rows() - h) / 2;
    Window box(video, left, top, left + 34, top + h, DialogStyle(colours, "Select Drive", left + 2, TitleBrackets::DoubleTee));
    for (size_t i = 0; i < remoteLines.size(); ++i)
        box.WriteAt(left + 4, top + buttonsHeight - 1 + static_cast<int>(i), remoteLines[i],
                    colours.Attr(Colour::FunctionText));

    Form form(input);
    form.SetColours(DialogColours(colours));
    form.SetKeyHook(HelpHook(help, kHelpDrive, false));
    form.SetLetterHotKeys(true);
    int col = left + 3, row = top + 2, start = 0;
    // Focus starts on the panel's own drive, or on the DOS current drive when the path is empty.
    const char current = active.path.empty() ? dos.CurrentDrive() : active.path[0];
    for (int i = 0; i < n; ++i) {
        if (col > left + 30) {
            col = left + 3;
            row += 2;
        }
        ButtonOptions b;
        b.width = 4;
        b.hot = drives[static_cast<size_t>(i)];
        const int field = form.AddButton(col, row, std::string(1, drives[static_cast<size_t>(i)]) + ":", b);
        if (drives[static_cast<size_t>(i)] == current) start = field;
        col += 6;
    }
    const FormResult r = form.Run(start);
    // The button number is used as the index into drives, so only 0 to n-1 give a letter.
    if (!r.accepted || r.button < 0 || r.button >= n) return std::nullopt;
    return drives[static_cast<size_t>(r.button)];
}

}  // namespace wyn
