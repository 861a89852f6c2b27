// The help system: a help file, a window that shows one topic at a time, the
// topic index in columns, and the previous topic. Without a help file every
// call does nothing, silently.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/form.h"
#include "kit/help_file.h"
#include "kit/input.h"

namespace wyn {

// The eight help colours, in this order: frame, title, text, emphasis 1, 2 and
// 3, cross-reference, selected cross-reference (also the index bar).
struct HelpColours {
    std::array<uint8_t, 8> attr = {0x30, 0x30, 0x30, 0x4E, 0x3E, 0x34, 0x3F, 0x1F};
};

struct HelpGeometry {
    int left = 10, top = 4, right = 70, bottom = 21;  // the topic window
    int indexColumns = 2;
    // The index window: from row indexTop down to indexBottomMargin rows above the last screen row.
    int indexTop = 5, indexBottomMargin = 5;
};

// Reads a whole file given its DOS path; nullopt when it is missing or unreadable.
using ReadWholeFile = std::function<std::optional<std::string>(const std::string& dosPath)>;

// Where a help file is looked for, in order: the current directory, the program
// directory, then each directory of PATH (";"-separated). Duplicates are dropped.
std::vector<std::string> HelpSearchPaths(std::string_view fileName, std::string_view currentDir,
                                         std::string_view programDir, std::string_view pathVar);

class Help {
public:
    explicit Help(Input& input);

    // Opens the first of the paths that holds a usable help file. Returns false,
    // and shows nothing, when none does.
    bool Open(const std::vector<std::string>& paths, const ReadWholeFile& read);
    bool OpenFromText(std::string_view bytes);
    void Close();
    bool IsOpen() const { return !file_.Empty(); }
    const HelpFile& File() const { return file_; }
    const std::string& Path() const { return path_; }

    void SetColours(const HelpColours& c) { colours_ = c; }
    void SetGeometry(const HelpGeometry& g) { geometry_ = g; }
    const HelpGeometry& Geometry() const { return geometry_; }

    // Shows topic n until the user closes the window. Inside: Up/Down, PgUp/PgDn,
    // Home/End scroll; Tab/Shift-Tab pick a cross-reference and Enter follows it;
    // F1 or Ctrl-F1 opens the index; Backspace or Alt-F1 goes back; Esc closes.
    // False without a help file or when there is no such topic (a short note is shown then).
    bool ShowTopic(int n);
    // Lets the user pick from the topic index; the chosen topic number, or nullopt on Esc.
    std::optional<int> PickTopic();
    // Picks from the index and shows the chosen topic; false if nothing was chosen.
    bool ShowIndex();
    // Picks and shows topics until the index is left with Esc.
    void ShowIndexRepeatedly();
    // Shows the topic shown last; false (nothing shown) when there is none yet.
    bool ShowPrevious();
    int LastTopic() const { return lastTopic_; }

private:
    // Runs one topic window; returns when closed.
    void RunTopicWindow(int n);
    std::optional<int> RunIndex(int left, int top, int right, int bottom);

    Input& input_;
    HelpFile file_;
    std::string path_;
    HelpColours colours_;
    HelpGeometry geometry_;
    int lastTopic_ = -1;
};

// The keys every dialog gives the help system, as a form's key hook: F1,
// Shift-F1 and Alt-F1 show the dialog's topic, Ctrl-F1 the index, and Alt-C
// becomes Esc. With help null (or no file) F1 is simply swallowed. Other keys
// go on to next, if given.
struct DialogKeys {
    Help* help = nullptr;
    int topic = 0;            // 0: F1 is swallowed without showing anything
    bool ctrlF1Index = true;
    bool altCIsEsc = true;
};
KeyHook DialogKeyHook(DialogKeys keys, KeyHook next = {});

}  // namespace wyn
