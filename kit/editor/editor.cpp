/*
 * Runs an editor over EditText. Run reads keys, resolves Ctrl-K and Ctrl-Q two-key commands
 * through the bound table, and otherwise types, moves or runs a built-in command. Every edit goes
 * through Change, which checks the size and line limits, records what it removed in the history
 * and shifts the block marks. Undo replays those records backwards, one group at a time. Cursor
 * moves go through MoveTo or Vertical, which keep the cursor inside the text and hold a goal
 * column across vertical moves.
 */
#include "kit/editor/editor.h"

#include <algorithm>

#include "platform/blank_text.h"
#include "platform/cp437.h"

namespace wyn {

namespace {

// The second key of a prefix as the letter it names: "S", "s" and Ctrl-S alike.
uint8_t LetterOf(uint8_t k) {
    // Ctrl-A..Ctrl-Z are codes 1..26, so Ctrl-S (19) gives 'S'; a lowercase letter loses 32 to
    // become uppercase.
    if (k >= 1 && k <= 26) return static_cast<uint8_t>('A' + k - 1);
    if (k >= 'a' && k <= 'z') return static_cast<uint8_t>(k - 32);
    return k;
}


bool IsWordByte(uint8_t c) {
    // Every byte from 80h up counts as part of a word, so CP437 letters and UTF-8 sequences join
    // words.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// Copies only the blanks before upTo, so Enter inside an indent keeps just the part left of the
// cursor.
std::string LeadingBlanks(std::string_view s, size_t upTo) {
    size_t n = 0;
    while (n < s.size() && n < upTo && IsBlank(s[n])) ++n;
    return std::string(s.substr(0, n));
}

}  // namespace

Editor::Editor(Input& input, EditorSettings settings) : input_(input), settings_(settings) {
    // The tab size is a divisor in Tab's stop arithmetic, so it is kept at least 1.
    if (settings_.tabSize < 1) settings_.tabSize = 1;
}

void Editor::SetText(std::string_view bytes) {
    text_.Assign(bytes);
    encoding_ = DetectEncoding(bytes, true);
    history_ = EditHistory{};
    // A fresh history reports version 0, so the loaded text counts as unchanged.
    savedVersion_ = history_.Version();
    cursor_ = {};
    top_ = 0;
    leftCol_ = 0;
    // -1 means no goal column is held.
    goal_ = -1;
    blockBegin_.reset();
    blockEnd_.reset();
}

void Editor::Start(int left, int top, int right, int bottom) {
    left_ = left;
    topRow_ = top;
    // Right and bottom are raised to left and top, so the window is at least one cell.
    right_ = std::max(left, right);
    bottom_ = std::max(top, bottom);
}

void Editor::AddCommand(int code, EditorKeys a, EditorKeys b) {
    for (EditorKeys k : {a, b}) {
        // An entry with no first key is skipped.
        if (k.first == 0) continue;
        // The second key is stored as its letter, just as Run reads it. Ctrl-K S, Ctrl-K s and
        // Ctrl-K Ctrl-S then find the same binding.
        if (k.second) k.second = LetterOf(k.second);
        bindings_.push_back(Binding{code, k});
    }
}

void Editor::SetHooks(EditorHooks hooks) { hooks_ = std::move(hooks); }

// The block shows only when it is not hidden, both marks are set and begin lies strictly before
// end.
bool Editor::BlockShown() const { return !blockHidden_ && blockBegin_ && blockEnd_ && *blockBegin_ < *blockEnd_; }

// ---- changes ----

namespace {

// 16777216 as "16,777,216".
std::string Grouped(uint64_t n) {
    std::string s = std::to_string(n);
    // Puts a comma before every third digit from the right: "1234567" becomes "1234,567", then
    // "1,234,567".
    for (size_t i = s.size(); i > 3; i -= 3) s.insert(i - 3, ",");
    return s;
}

}  // namespace

bool Editor::WithinLimits(TextPos a, TextPos b, const TextPiece& piece) {
    // Only growth is refused: whatever shrinks the text or keeps its size may go on.
    const size_t size = text_.SerializedSize(), sizeAfter = text_.SizeAfter(a, b, piece);
    // With a limit of 1000, a 1200-byte text may still take a change that leaves it at 1100.
    if (sizeAfter > settings_.maxBytes && sizeAfter > size) {
        Message("File too large.||An edited file holds at most " + Grouped(settings_.maxBytes) + " bytes.");
        return false;
    }
    const int64_t lines = text_.FileLines(), linesAfter = text_.FileLinesAfter(a, b, piece);
    if (linesAfter > settings_.maxLines && linesAfter > lines) {
        Message("Too many lines.||An edited file holds at most " +
                Grouped(static_cast<uint64_t>(settings_.maxLines)) + " lines.");
        return false;
    }
    return true;
}

// Returns where the inserted text ends. On nullopt a limit refused the change and nothing was
// altered.
std::optional<TextPos> Editor::Change(TextPos a, TextPos b, const TextPiece& piece, bool typing) {
    if (!WithinLimits(a, b, piece)) return std::nullopt;
    EditChange c;
    c.at = a;
    // The removed text is taken before Replace overwrites it, so Undo can put it back.
    c.removed = text_.Extract(a, b);
    c.cursorBefore = cursor_;
    c.typing = typing;
    c.group = group_;
    const TextPos end = text_.Replace(a, b, piece);
    c.insertedEnd = end;
    // Both marks move with the text, so they keep bounding the same text.
    if (blockBegin_) blockBegin_ = MovedPos(*blockBegin_, a, b, end);
    if (blockEnd_) blockEnd_ = MovedPos(*blockEnd_, a, b, end);
    // Passing the saved version keeps typing after a save from merging into the saved change,
    // which would leave Version equal to it although the text changed.
    history_.Record(std::move(c), savedVersion_);
    return end;
}

void Editor::Undo() {
    if (history_.Empty()) return;
    // Changes in group 0 are undone one at a time; those in a group are undone until the group
    // changes.
    const uint64_t group = history_.Last().group;
    do {
        EditChange c = history_.Pop();
        const TextPos end = text_.Replace(c.at, c.insertedEnd, c.removed);
        if (blockBegin_) blockBegin_ = MovedPos(*blockBegin_, c.at, c.insertedEnd, end);
        if (blockEnd_) blockEnd_ = MovedPos(*blockEnd_, c.at, c.insertedEnd, end);
        // The cursor returns to where it stood before the change, clamped in case lines are now
        // shorter.
        MoveTo(text_.Clamp(c.cursorBefore));
    } while (group != 0 && !history_.Empty() && history_.Last().group == group);
}

// ---- the loop ----

uint8_t Editor::ReadKey() { return hooks_.readKey ? hooks_.readKey() : input_.ReadKeyOrMouse(); }

// Returns 0 when nothing matches, so a binding with code 0 is never reported.
int Editor::FindBinding(uint8_t first, uint8_t second) const {
    for (const Binding& b : bindings_)
        if (b.keys.first == first && b.keys.second == second) return b.code;
    return 0;
}

int Editor::Run() {
    for (;;) {
        Show();
        const uint8_t k = ReadKey();
        uint8_t second = 0;
        // Ctrl-K and Ctrl-Q read a second key before the lookup, so a binding can use either one
        // as a prefix.
        if (k == kCtrlK || k == kCtrlQ) second = LetterOf(ReadKey());
        if (const int code = FindBinding(k, second)) return code;
        if (k == key::kEsc) return kEditorQuit;
        if (input_.InputClosed()) return kEditorQuit;
        // A typed character goes in as itself, even where its CP437 byte is also the
        // code of a key (85h "à" is the left button's code, 8Bh "ï" F11's).
        if (const char32_t uc = input_.CharOf(k)) {
            TypeChar(k, uc);
            continue;
        }
        // Pairs with no binding fall through to the built-in block and quick commands.
        if (k == kCtrlK) BlockCommand(second);
        else if (k == kCtrlQ) QuickCommand(second);
        else Key(k);
    }
}

void Editor::Key(uint8_t k) {
    const TextPos c = cursor_;
    const int64_t last = text_.LineCount() - 1;
    // PgUp and PgDn step height - 1 lines, so one line stays in view.
    const int height = bottom_ - topRow_ + 1;
    switch (k) {
        case key::kLeft:
            if (c.col > 0) MoveTo({c.line, PrevCharStart(text_.Text(c.line), c.col, encoding_)});
            else if (c.line > 0) MoveTo({c.line - 1, text_.Length(c.line - 1)});
            return;
        case key::kRight:
            if (c.col < text_.Length(c.line)) MoveTo({c.line, c.col + CharAt(text_.Text(c.line), c.col, encoding_).len});
            else if (c.line < last) MoveTo({c.line + 1, 0});
            return;
        case key::kUp: Vertical(-1); return;
        case key::kDown: Vertical(1); return;
        case key::kHome: MoveTo({c.line, 0}); return;
        case key::kEnd: MoveTo({c.line, text_.Length(c.line)}); return;
        case key::kPgUp:
            // Scrolls the view first, then moves the cursor the same count, so it keeps its row.
            // With height 20 and top 50, the new top is 31.
            top_ = std::max<int64_t>(0, top_ - (height - 1));
            Vertical(-(height - 1));
            return;
        case key::kPgDn:
            // The top stops where the last line sits on the bottom row, and never goes below 0.
            top_ = std::max<int64_t>(0, std::min(top_ + (height - 1), last - (height - 1)));
            Vertical(height - 1);
            return;
        // Ctrl-Home and Ctrl-End go to the first and last shown line, keeping the goal column.
        case key::kCtrlHome: Vertical(top_ - c.line); return;
        case key::kCtrlEnd: Vertical(std::min(top_ + height - 1, last) - c.line); return;
        case key::kCtrlPgUp: MoveTo({0, 0}); return;
        case key::kCtrlPgDn: MoveTo(text_.EndPos()); return;
        case key::kCtrlLeft: WordLeft(); return;
        case key::kCtrlRight: WordRight(); return;
        case key::kIns: settings_.insert = !settings_.insert; return;
        case key::kDel: Delete(); return;
        case key::kBackspace: Backspace(); return;
        case key::kEnter: Enter(); return;
        case key::kTab:
            if (settings_.insert) {
                TypeChar('\t');
            } else {
                const int v = VisualCol(c.line, c.col);
                // Overwrite mode only moves to the next stop: with tab size 8, from visual column
                // 5 to 8, and from 8 to 16.
                MoveTo({c.line, ColForVisual(c.line, (v / settings_.tabSize + 1) * settings_.tabSize)});
            }
            return;
        case key::kF1:
            if (settings_.helpTopic && hooks_.help) hooks_.help(settings_.helpTopic);
            return;
        case key::kMouseLeft: Click(); return;
        case kCtrlY: DeleteLine(); return;
        case kCtrlL: RunSearch(true); return;
        case kCtrlU: Undo(); return;
        default: break;
    }
    // Everything else that is not a known key is a character: CP437 bytes above 127 come as
    // their own codes.
    if (k >= 32 && k != 127 && !(k >= key::kF1 && k <= key::kF10)) TypeChar(k);
}

void Editor::BlockCommand(uint8_t letter) {
    switch (letter) {
        case 'B':
            blockBegin_ = cursor_;
            blockHidden_ = false;
            return;
        case 'K':
            blockEnd_ = cursor_;
            blockHidden_ = false;
            return;
        case 'H': blockHidden_ = !blockHidden_; return;
        case 'C': {
            if (!BlockShown()) return;
            const TextPiece piece = text_.Extract(*blockBegin_, *blockEnd_);
            const TextPos at = cursor_;
            // The copy goes in at the cursor, and the marks then cover the copy rather than the
            // original.
            const std::optional<TextPos> end = Change(at, at, piece);
            if (!end) return;
            blockBegin_ = at;
            blockEnd_ = *end;
            MoveTo(at);
            return;
        }
        case 'V': {
            if (!BlockShown()) return;
            const TextPos b = *blockBegin_, e = *blockEnd_;
            // A cursor inside the block or at its edges would put the block back into the text
            // being removed.
            if (cursor_ >= b && cursor_ <= e) return;  // into itself: nothing to move
            const TextPiece piece = text_.Extract(b, e);
            // Removal and insertion share one group, so one Undo reverts the whole move.
            group_ = history_.NewGroup();
            Change(b, e, TextPiece{});
            // Where the cursor's text lies once the block is gone; places after the block shift
            // back by its length.
            const TextPos at = MovedPos(cursor_, b, e, b);
            // Putting back what was just taken out never grows the text past where it was.
            const TextPos end = Change(at, at, piece).value_or(at);
            // Group 0 ends the grouping, so later changes undo singly.
            group_ = 0;
            blockBegin_ = at;
            blockEnd_ = end;
            MoveTo(at);
            return;
        }
        case 'Y': {
            if (!BlockShown()) return;
            const TextPos b = *blockBegin_, e = *blockEnd_;
            // Worked out before the change, so the cursor stays on the same text.
            const TextPos cur = MovedPos(cursor_, b, e, b);
            Change(b, e, TextPiece{});
            blockBegin_.reset();
            blockEnd_.reset();
            MoveTo(cur);
            return;
        }
        default: return;
    }
}

void Editor::QuickCommand(uint8_t letter) {
    switch (letter) {
        case 'F': AskFind(false); return;
        case 'A': AskFind(true); return;
        // Deletes from the cursor to the end of the line, keeping the line end.
        case 'Y': Change(cursor_, {cursor_.line, text_.Length(cursor_.line)}, TextPiece{}); return;
        case 'B': if (blockBegin_) MoveTo(text_.Clamp(*blockBegin_)); return;
        case 'K': if (blockEnd_) MoveTo(text_.Clamp(*blockEnd_)); return;
        default: return;
    }
}

// ---- editing ----

void Editor::TypeChar(uint8_t ch, char32_t uc) {
    const TextPos c = cursor_;
    // A UTF-8 text takes the character itself; a CP437 text its byte, which is '?'
    // for a character code page 437 lacks, so the file never gets UTF-8 in it.
    std::string s(1, static_cast<char>(ch));
    if (encoding_ == TextEncoding::Utf8 && uc >= 0x80) {
        s.clear();
        AppendUtf8(s, uc);
    } else if (encoding_ == TextEncoding::Utf8 && ch >= 0x80) {
        s = Cp437ToUtf8(s);
    }
    // Overwrite replaces the character under the cursor but inserts at the line's end. Only
    // inserts pass typing, so only they may merge in the history.
    const bool replace = !settings_.insert && c.col < text_.Length(c.line);
    const size_t replaced = replace ? CharAt(text_.Text(c.line), c.col, encoding_).len : 0;
    const std::optional<TextPos> end = Change(c, TextPos{c.line, c.col + replaced}, TextPiece::Plain(s), !replace);
    if (!end) return;
    MoveTo(*end);
    // The line is measured after the character went in; a typed blank never starts a wrap.
    if (settings_.wordWrap && ch != ' ' && VisualCol(c.line, text_.Length(c.line)) > settings_.rightMargin) Wrap();
}

// Breaks the cursor's line at the last blank that leaves its first part within the
// margin; the rest goes to a new line with the paragraph's indent.
void Editor::Wrap() {
    const int64_t line = cursor_.line;
    const std::string_view t = text_.Text(line);
    size_t firstText = 0;
    while (firstText < t.size() && IsBlank(t[firstText])) ++firstText;
    size_t cut = std::string::npos;
    for (size_t i = firstText; i < t.size(); ++i) {
        // The scan stops at the first byte past the margin, so cut is the last space that fits.
        if (VisualCol(line, i) > settings_.rightMargin) break;
        // A blank within the indent is never a cut, so the indent is not split off.
        if (t[i] == ' ' && i > firstText) cut = i;
    }
    if (cut == std::string::npos) return;
    TextPiece piece;
    // The piece, an empty part, a line end and then the indent, replaces the one space at cut.
    piece.parts = {std::string(), settings_.autoIndent ? std::string(t.substr(0, firstText)) : std::string()};
    // The last line has no end of its own, so it takes the text's default end.
    const LineEnd end = text_.End(line) != LineEnd::None ? text_.End(line) : text_.DefaultEnd();
    piece.ends = {end};
    const TextPos a{line, cut}, b{line, cut + 1};
    const std::optional<TextPos> newEnd = Change(a, b, piece);
    // A cursor after the cut follows its text onto the new line.
    if (newEnd) MoveTo(MovedPos(cursor_, a, b, *newEnd));
}

void Editor::Enter() {
    const TextPos c = cursor_;
    TextPiece piece;
    // Enter at column 6 of "    foo(x)" carries the four blanks onto the new line.
    piece.parts = {std::string(), settings_.autoIndent ? LeadingBlanks(text_.Text(c.line), c.col) : std::string()};
    piece.ends = {text_.End(c.line) != LineEnd::None ? text_.End(c.line) : text_.DefaultEnd()};
    if (const std::optional<TextPos> end = Change(c, c, piece)) MoveTo(*end);
}

void Editor::Backspace() {
    const TextPos c = cursor_;
    if (c.col > 0) {
        // Inside a line this removes the character before the cursor; at column 0 it removes the
        // line end above, joining the lines.
        const TextPos from{c.line, PrevCharStart(text_.Text(c.line), c.col, encoding_)};
        Change(from, c, TextPiece{});
        MoveTo(from);
    } else if (c.line > 0) {
        const TextPos joined{c.line - 1, text_.Length(c.line - 1)};
        Change(joined, c, TextPiece{});
        MoveTo(joined);
    }
}

void Editor::Delete() {
    const TextPos c = cursor_;
    // At a line's end the line end is removed, joining the next line.
    if (c.col < text_.Length(c.line)) Change(c, {c.line, c.col + CharAt(text_.Text(c.line), c.col, encoding_).len}, TextPiece{});
    else if (c.line + 1 < text_.LineCount()) Change(c, {c.line + 1, 0}, TextPiece{});
    // The deletion starts at c, so c stays valid; MoveTo also drops the goal column.
    MoveTo(c);
}

void Editor::DeleteLine() {
    const int64_t l = cursor_.line;
    // Removes the line with its end; the last line has nothing after it, so only its text is
    // cleared.
    if (l + 1 < text_.LineCount()) Change({l, 0}, {l + 1, 0}, TextPiece{});
    else Change({l, 0}, {l, text_.Length(l)}, TextPiece{});
    MoveTo({l, 0});
}

void Editor::Click() {
    const int col = input_.MouseCol(), row = input_.MouseRow();
    // Clicks outside the text window are ignored.
    if (col < left_ || col > right_ || row < topRow_ || row > bottom_) return;
    // A click below the last line goes to the last line.
    const int64_t line = std::min(top_ + (row - topRow_), text_.LineCount() - 1);
    MoveTo({line, ColForVisual(line, leftCol_ + (col - left_))});
}

// ---- movement ----

void Editor::MoveTo(TextPos p, bool keepGoal) {
    cursor_ = text_.Clamp(p);
    // Vertical moves set cursor_ directly instead of going through here, so the goal they set
    // survives them.
    if (!keepGoal) goal_ = -1;
}

void Editor::Vertical(int64_t lines) {
    // The goal is taken only on the first vertical move, so passing a short line does not lose the
    // column.
    if (goal_ < 0) goal_ = VisualCol(cursor_.line, cursor_.col);
    const int64_t line = std::clamp<int64_t>(cursor_.line + lines, 0, text_.LineCount() - 1);
    cursor_ = {line, ColForVisual(line, goal_)};
}

void Editor::WordLeft() {
    TextPos c = cursor_;
    if (c.col == 0) {
        // At column 0 Ctrl-Left goes to the end of the line above.
        if (c.line > 0) MoveTo({c.line - 1, text_.Length(c.line - 1)});
        return;
    }
    const std::string_view t = text_.Text(c.line);
    size_t i = c.col;
    while (i > 0 && !IsWordByte(static_cast<uint8_t>(t[i - 1]))) --i;
    while (i > 0 && IsWordByte(static_cast<uint8_t>(t[i - 1]))) --i;
    MoveTo({c.line, i});
}

void Editor::WordRight() {
    TextPos c = cursor_;
    const std::string_view t = text_.Text(c.line);
    if (c.col >= t.size()) {
        if (c.line + 1 < text_.LineCount()) {
            const std::string_view n = text_.Text(c.line + 1);
            size_t i = 0;
            while (i < n.size() && !IsWordByte(static_cast<uint8_t>(n[i]))) ++i;
            MoveTo({c.line + 1, i});
        }
        return;
    }
    size_t i = c.col;
    while (i < t.size() && IsWordByte(static_cast<uint8_t>(t[i]))) ++i;
    while (i < t.size() && !IsWordByte(static_cast<uint8_t>(t[i]))) ++i;
    MoveTo({c.line, i});
}

}  // namespace wyn
