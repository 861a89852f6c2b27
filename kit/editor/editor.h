// The full-screen text editor component. A program loads a file into it, adds
// its own commands with their keys, runs it on a window until a command ends
// it, and writes the text back. Movement, blocks, find and replace, word wrap,
// auto-indent and undo are the editor's own; what the status rows say, how
// messages and help are shown and where keys come from are the program's hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/editor/edit_history.h"
#include "kit/editor/edit_text.h"
#include "kit/input.h"
#include "kit/text_cells.h"
#include "platform/dos/dos_code.h"

namespace wyn {

// The control keys of the editor's two-key commands (Ctrl+K S, Ctrl+Q F, ...) and of
// its own, as the ASCII codes the keys give.
inline constexpr uint8_t kCtrlK = 11, kCtrlL = 12, kCtrlQ = 17, kCtrlS = 19, kCtrlU = 21, kCtrlX = 24, kCtrlY = 25;

class Dos;

struct EditorSettings {
    bool insert = true;
    bool autoIndent = true;
    bool wordWrap = true;
    int rightMargin = 78;  // columns a line may fill before typing wraps it
    int tabSize = 8;
    int64_t maxLines = 1'000'000;
    size_t maxBytes = 16u << 20;
    int helpTopic = 0;  // 0: F1 does nothing
    uint8_t textAttr = 0x07;
    uint8_t controlAttr = 0x0C;  // control characters shown as their glyphs
    uint8_t blockAttr = 0x70;
    uint8_t promptAttr = 0x1F;
};

// Results of loading a file.
enum EditLoadResult : int {
    kEditLoaded = 0,
    kEditNotFound = 1,
    kEditBadName = 2,
    kEditReadError = 3,
    kEditTooLarge = 4,
    kEditCloseError = 8,
};

// The editor's own command that ends it: leaving (Esc).
constexpr int kEditorQuit = 4;

// A key binding: one key, or a prefix key (Ctrl-K, Ctrl-Q) and a second key. The
// second key matches as a letter whatever its case and whether Ctrl was held.
struct EditorKeys {
    uint8_t first = 0;
    uint8_t second = 0;
};

struct EditorHooks {
    std::function<uint8_t()> readKey;                 // default: the input's key reader (idle tasks run)
    std::function<void()> status;                     // after every key, once the text is drawn
    std::function<void(int topic)> help;
    std::function<void(std::string_view)> message;   // "|" separates lines; default: on the top row
};

class Editor {
public:
    explicit Editor(Input& input, EditorSettings settings = {});

    // Reads the file at a DOS path into the editor; returns an EditLoadResult.
    int Load(const Dos& dos, std::string_view path);
    // Puts bytes in as the text, unmodified, with no history.
    void SetText(std::string_view bytes);
    std::string Bytes() const { return text_.Serialize(); }
    // Writes the text back (safely, see WriteWholeFile). A failure keeps the text
    // and its modified mark; the caller asks what to do about it. Returns a DOS code.
    DosResult Save(const Dos& dos, std::string_view path);

    // The window the text is shown in (1-based screen coordinates, inclusive).
    void Start(int left, int top, int right, int bottom);
    void AddCommand(int code, EditorKeys a, EditorKeys b);
    void SetHooks(EditorHooks hooks);
    EditorHooks& Hooks() { return hooks_; }
    // Edits until a command added with AddCommand (or the editor's own quit) is given; returns it.
    int Run();

    // The state the status rows show.
    bool Modified() const { return history_.Version() != savedVersion_; }
    int64_t Line() const { return cursor_.line + 1; }
    int Column() const { return VisualCol(cursor_.line, cursor_.col) + 1; }
    int64_t LineCount() const { return text_.LineCount(); }
    const EditorSettings& Settings() const { return settings_; }
    TextPos Cursor() const { return cursor_; }
    const EditText& Text() const { return text_; }
    // UTF-8 for a text that is valid UTF-8 with a character beyond ASCII, decided when it is put in.
    TextEncoding Encoding() const { return encoding_; }
    int64_t TopLine() const { return top_; }
    int LeftColumn() const { return leftCol_; }
    std::optional<TextPos> BlockBegin() const { return blockBegin_; }
    std::optional<TextPos> BlockEnd() const { return blockEnd_; }
    bool BlockShown() const;
    // Draws the window and the status rows, and puts the cursor in place.
    void Show();

private:
    struct Binding {
        int code;
        EditorKeys keys;
    };
    struct SearchState {
        std::string find, replace;  // as typed, UTF-8
        std::string options;
        bool replacing = false;
        bool any = false;
    };

    // Every change of the text goes through here: the marks follow it and the history
    // records it. Returns where the inserted text ends; nothing, after a message, when
    // the text would grow past the limits (a file that large could not be edited again).
    std::optional<TextPos> Change(TextPos a, TextPos b, const TextPiece& piece, bool typing = false);
    bool WithinLimits(TextPos a, TextPos b, const TextPiece& piece);
    void Undo();

    // Keys.
    uint8_t ReadKey();
    int FindBinding(uint8_t first, uint8_t second) const;
    void Key(uint8_t k);
    void BlockCommand(uint8_t letter);
    void QuickCommand(uint8_t letter);
    // c is the key's CP437 byte; uc the character it typed, when the key said (0: c alone).
    void TypeChar(uint8_t c, char32_t uc = 0);
    void Wrap();
    void Enter();
    void Backspace();
    void Delete();
    void DeleteLine();
    void Click();

    // Movement.
    void MoveTo(TextPos p, bool keepGoal = false);
    void Vertical(int64_t lines);
    void WordLeft();
    void WordRight();

    // Find and replace.
    void AskFind(bool replacing);
    void RunSearch(bool repeat);
    std::optional<TextPos> FindFrom(TextPos from, bool backward, bool ignoreCase, const std::string& what) const;
    // anyCharacter: the field takes (and value and the answer are) UTF-8.
    std::optional<std::string> Prompt(std::string_view label, std::string_view value, bool anyCharacter);
    int AskReplace();  // 0 yes, 1 no, 2 stop
    void Message(std::string_view text);

    // Drawing.
    int VisualCol(int64_t line, size_t col) const;
    size_t ColForVisual(int64_t line, int vcol) const;
    void ScrollToCursor();
    void DrawRow(int row);

    Input& input_;
    EditorSettings settings_;
    EditorHooks hooks_;
    EditText text_;
    EditHistory history_;
    uint64_t savedVersion_ = 0;
    uint64_t group_ = 0;  // nonzero while one command makes several changes
    std::vector<Binding> bindings_;
    int left_ = 1, topRow_ = 1, right_ = 80, bottom_ = 25;
    TextPos cursor_;
    int goal_ = -1;  // the column Up and Down aim for
    int64_t top_ = 0;
    int leftCol_ = 0;
    std::optional<TextPos> blockBegin_, blockEnd_;
    bool blockHidden_ = false;
    SearchState search_;
    TextEncoding encoding_ = TextEncoding::Cp437;
};

}  // namespace wyn
