/*
 * Runs the viewers full screen. Each entry puts up a black frameless page and builds a
 * ViewerContext from the screen's input, an OpViewerDialogs adapter and a settings object kept in
 * a function-local static. It then picks the viewer by content and closes the page when the viewer
 * returns. A file is tried as an archive listing, then as a dBase table, then as text; a member is
 * tried as a dBase table, then as text.
 */
#include "fm/operations/viewer_screens.h"

#include <string>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/view/archive_viewer.h"
#include "fm/view/dbf_viewer.h"
#include "fm/view/text_viewer.h"
#include "fm/view/view_text_file.h"
#include "kit/form.h"
#include "kit/window.h"

namespace wyn {

namespace {

// The boxes the viewers open, over the operation's screen kit.
class OpViewerDialogs final : public ViewerDialogs {
public:
    explicit OpViewerDialogs(OpScreen& screen) : screen_(screen) {}
    // Runs a one-field form at the given place; a cancelled entry returns an empty string, just as
    // an empty accepted one does.
    std::string ReadField(int col, int row, int width) override {
        Form form(screen_.input);
        TextFieldOptions opt;
        opt.width = width;
        opt.maxLength = 255;
        opt.anyCharacter = true;
        std::string value;
        form.AddText(col, row, "", opt, &value);
        const FormResult r = form.Run();
        return r.accepted ? value : std::string();
    }
    void ShowMessage(std::string_view text) override { screen_.dialogs.ShowMessage(text, true); }
    void ShowHelp(int topic) override {
        if (screen_.showHelp) screen_.showHelp(topic);
    }

private:
    OpScreen& screen_;
};

// The black page a viewer runs on, taken away again afterwards.
Window BlackPage(VideoModel& video) {
    WindowStyle style;
    style.frame = FrameKind::None;
    style.frameAttr = style.textAttr = 0x07;
    return Window(video, 1, 1, VideoModel::kCols, video.Rows(), style);
}

}  // namespace

void ShowFileInViewer(OpScreen& screen, const FileToView& file) {
    VideoModel& video = screen.video;
    Window black = BlackPage(video);
    std::string line = "Scanning file: " + file.path;
    // resize pads the line with blanks to 80 columns, or cuts a longer path, so the whole status
    // row is overwritten.
    line.resize(80, ' ');
    video.WriteText(1, video.Rows(), line, screen.colours.Attr(Colour::StatusBar));
    OpViewerDialogs dialogs(screen);
    static ViewerSettings settings;  // the viewer's choices last from one file to the next
    ViewerContext viewer{screen.input, dialogs, settings, screen.colours.Attr(Colour::StatusBar)};
    // When ViewDbf returns false, the file goes to the text viewer instead.
    if (file.archive) ViewArchive(viewer, file.dos, file.path);
    else if (!ViewDbf(viewer, file.dos, file.path)) ViewTextFile(viewer, file.dos, file.path);
    black.Close();
}

void ShowMemberInViewer(OpScreen& screen, const MemberToView& member) {
    Window black = BlackPage(screen.video);
    OpViewerDialogs dialogs(screen);
    static ViewerSettings settings;  // the viewer's choices last from one member to the next
    ViewerContext viewer{screen.input, dialogs, settings, screen.colours.Attr(Colour::StatusBar)};
    if (std::unique_ptr<DbfTable> table = OpenDbf(member.open(), member.shownName)) {
        BrowseDbf(viewer, *table);
    } else {
        // The text viewer gets a factory rather than an open file: it calls member.open() again
        // each time the viewer opens the text with options of its own.
        ViewText(viewer, member.shownName, [&](const LineFileOptions& options) {
            return LineFile::Open(member.open(), member.shownName, options);
        }, member.hostName);
    }
    black.Close();
}

}  // namespace wyn
