/*
 * Lays out text, password, picture-mask, number, check-box, radio and button fields at fixed
 * screen cells, draws them into the console's VideoModel and edits them from a key-and-mouse loop.
 * The Add functions append one Field record each and return its index, which every accessor and
 * SetFocus take. Run reads keys in a fixed order: a hook if set, characters beyond ASCII, mouse
 * clicks, Esc, the focused field's own key handler, then focus moves, Enter and hot letters. Edits
 * change only the Field records and set their changed flag. focus_ and insert_ are shared by all
 * fields, and the bound caller variables are written only by Commit once Run ends accepted.
 */
#include "kit/form.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "kit/cp437.h"
#include "kit/text_cells.h"
#include "platform/cp437.h"
#include "platform/unicode_width.h"

namespace wyn {

// One record per widget; which members matter depends on kind, and the rest keep their defaults.
struct Form::Field {
    FieldKind kind = FieldKind::Text;
    // Screen column and row of the first cell; width is the number of cells the field occupies.
    int col = 1, row = 1, width = 1;
    // Text, password, picture and number fields keep what is typed here.
    std::string text;
    // Byte limit enforced by PutChar; AddText, AddPassword and AddNumber make it at least 1, and
    // Picture fields never consult it.
    size_t maxLength = 0;
    // When set, TextKey upper-cases each printable ASCII key before storing it.
    bool upper = false;
    // Mask where '#', 'X' and '!' are slots and every other character is a literal copied into
    // text.
    std::string picture;
    // Range NumberValid checks; AddNumber puts the pair in order.
    long min = 0, max = 0;
    bool boolValue = false;
    BoolStyle boolStyle = BoolStyle::Mark;
    // Screen cell of each radio mark; choice indexes this vector and is kept in range.
    std::vector<std::pair<int, int>> marks;
    int choice = 0;
    // A Radio field keeps one colour per mark, a Mark-style Bool keeps one.
    std::vector<uint8_t> baseAttr;  // the colours beneath marks, taken at the first drawing
    std::string label;
    // Hot letter, matched without regard to case; 0 means the button has none.
    char hot = 0;
    ButtonRole role = ButtonRole::Accept;
    std::function<void(Form&)> action;
    bool shadow = true;
    // DrawButtonFace paints the shadow only on the first draw of a shadowed button; later draws
    // repaint just the face.
    bool shadowDrawn = false;

    // Caller variables written by Commit; a null pointer means the value is only read through the
    // accessors.
    std::string* boundText = nullptr;
    long* boundNumber = nullptr;
    bool* boundBool = nullptr;
    int* boundChoice = nullptr;

    // Set by every edit and setter; CanLeave validates only changed numbers and Commit writes only
    // changed fields.
    bool changed = false;
    // cursor is a character index into text, not a cell count; scroll is the index of the first
    // character shown.
    size_t cursor = 0, scroll = 0;
    // The whole value is selected: the value the field offered, not yet edited.
    bool selected = false;

    // A field that takes any character keeps, beside each byte of text (the
    // character's CP437 byte, '?' where there is none), the character itself
    // when it is beyond ASCII; 0 otherwise.
    bool anyCharacter = false;
    // Runs parallel to text, index for index, and is kept only when anyCharacter is set.
    std::u32string chars;

    // For a plain field this is always 0, so every character there counts as a one-cell byte.
    char32_t Uc(size_t i) const { return anyCharacter ? chars[i] : 0; }
    // Cells the character at i takes: two for a wide one.
    size_t Cols(size_t i) const { return i < text.size() && Uc(i) && UnicodeWidth(Uc(i)) == 2 ? 2 : 1; }
    // Cells taken by characters from up to to; e.g. "a", a wide character, "b" gives Columns(0, 3)
    // = 1 + 2 + 1 = 4.
    size_t Columns(size_t from, size_t to) const {
        if (!anyCharacter) return to - from;
        size_t n = 0;
        for (size_t i = from; i < to; ++i) n += Cols(i);
        return n;
    }
    // Insert, Erase and Set change text and chars together, which keeps chars[i] describing
    // text[i].
    void Insert(size_t at, uint8_t ch, char32_t uc) {
        text.insert(at, 1, static_cast<char>(ch));
        if (anyCharacter) chars.insert(at, 1, uc);
    }
    void Erase(size_t at) {
        text.erase(at, 1);
        if (anyCharacter) chars.erase(at, 1);
    }
    void Set(size_t at, uint8_t ch, char32_t uc) {
        text[at] = static_cast<char>(ch);
        if (anyCharacter) chars[at] = uc;
    }
    // Clears chars as well, so a plain field and an any-character field both end empty.
    void Clear() {
        text.clear();
        chars.clear();
    }
    // The value as the caller sees it: UTF-8 for a field that takes any character.
    void Assign(std::string_view value) {
        // A plain field stores the bytes exactly as given, with no decoding.
        if (!anyCharacter) {
            text.assign(value);
            return;
        }
        Clear();
        // Each decoded code point below 0x80 is stored as itself with 0 in chars; anything else
        // gets UnicodeToCp437's byte plus the code point.
        while (!value.empty()) {
            char32_t cp = 0;
            size_t n = DecodeUtf8(value, &cp);
            if (n == 0) n = value.size();  // cut off at the end
            Insert(text.size(), cp < 0x80 ? static_cast<uint8_t>(cp) : UnicodeToCp437(cp), cp < 0x80 ? 0 : cp);
            value.remove_prefix(n);
        }
    }
    // Inverts Assign: a non-zero chars entry is re-encoded as UTF-8, so a stored "é" returns as
    // its two UTF-8 bytes rather than its CP437 byte.
    std::string Value() const {
        if (!anyCharacter) return text;
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (chars[i]) AppendUtf8(out, chars[i]);
            else out += text[i];  // ASCII: every other character keeps its own
        }
        return out;
    }
};

namespace {

// '#' takes a digit, 'X' any printable ASCII character, '!' the same upper-cased.
bool IsSlot(char pc) { return pc == '#' || pc == 'X' || pc == '!'; }

// A '#' slot also takes a space, so a blanked digit slot can be set back to blank.
bool SlotAccepts(char pc, uint8_t ch) {
    if (pc == '#') return ch == ' ' || (ch >= '0' && ch <= '9');
    return ch >= 32 && ch < 127;
}

char SlotChar(char pc, uint8_t ch) {
    return pc == '!' ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
}

// Printable ASCII, 32 through 126; anything else is a control or special key code.
bool IsPrintableKey(uint8_t key) { return key >= 32 && key < 127; }

// Kinds whose value is shown selected on focus, so the first typed character replaces it.
bool OffersSelection(FieldKind kind) {
    return kind == FieldKind::Text || kind == FieldKind::Password || kind == FieldKind::Number;
}

// The focus colour turned over, its new background never blinking.
uint8_t SwappedColour(uint8_t attr) { return static_cast<uint8_t>(((attr & 0x07) << 4) | (attr >> 4)); }

// Accepts an optional leading '-' followed by 1 to 18 digits; "-42" gives -42, while "", "-", "+5"
// and " 5" all fail.
bool ParseNumber(const std::string& s, long& out) {
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && s[i] == '-') {
        neg = true;
        ++i;
    }
    // The 18-digit cap is checked before accumulating, so the loop never handles longer input.
    if (i == s.size() || s.size() - i > 18) return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = neg ? -v : v;
    return true;
}

// Through a volatile pointer, over the whole capacity, so the stores are never
// dropped as dead ones before the memory is freed.
void Wipe(std::string& s) {
    // Growing to the capacity makes the loop overwrite bytes beyond the current length as well.
    s.resize(s.capacity());
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = '\0';
    s.clear();
}

}  // namespace

// Centres label in width cells; a longer label keeps its middle, e.g. "Cancel" in 4 cells starts
// at (6 - 4) / 2 = 1 giving "ance", and "Ok" in 6 cells gives "  Ok  ".
std::string FitButtonLabel(std::string_view label, int width) {
    if (width <= 0) return {};
    const int len = static_cast<int>(label.size());
    if (len >= width) return std::string(label.substr(static_cast<size_t>((len - width) / 2), static_cast<size_t>(width)));
    const int left = (width - len) / 2;
    std::string out(static_cast<size_t>(left), ' ');
    out += label;
    out.resize(static_cast<size_t>(width), ' ');
    return out;
}

// Paints an optional shadow, then the fitted label, then repaints the first character matching the
// hot letter in hotAttr.
void DrawButtonFace(VideoModel& video, int x, int y, int width, std::string_view label, char hot, uint8_t attr,
                    uint8_t hotAttr, bool shadow) {
    if (shadow) {
        // The shadow takes the background it falls on, with a dark grey foreground.
        const uint8_t shadowAttr = static_cast<uint8_t>((video.Get(x + 1, y + 1).attr & 0xF0) | 0x08);
        // The shadow runs along the row below, shifted one cell right, with a lower half block
        // just past the face's right end.
        for (int k = 0; k < width; ++k) video.Put(x + 1 + k, y + 1, glyph::kUpperHalf, shadowAttr);
        video.Put(x + width, y, glyph::kLowerHalf, shadowAttr);
    }
    const std::string text = FitButtonLabel(label, width);
    video.WriteText(x, y, text, attr);
    // Only the first matching character is highlighted, and none is when fitting cut the hot
    // letter out.
    if (hot) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(text[i])) == std::toupper(static_cast<unsigned char>(hot))) {
                video.Put(x + static_cast<int>(i), y, static_cast<uint8_t>(text[i]), hotAttr);
                break;
            }
        }
    }
}

// The video model comes from the input's host console, so drawing and key reading share one
// console.
Form::Form(Input& input) : input_(input), video_(input.host().console.Video()) {}

// Only password text is overwritten before release; the other fields' text is freed as it is.
Form::~Form() {
    for (Field& f : fields_)
        if (f.kind == FieldKind::Password) Wipe(f.text);
}

int Form::FieldCount() const { return static_cast<int>(fields_.size()); }
// At adds no range check of its own; the accessors expect a valid index, while TakesLetters,
// SetFocus and CanLeave test it first.
Form::Field& Form::At(int i) { return fields_[static_cast<size_t>(i)]; }
const Form::Field& Form::At(int i) const { return fields_[static_cast<size_t>(i)]; }

// The returned index is the field's position in fields_.
int Form::AddField(Field f) {
    fields_.push_back(std::move(f));
    return static_cast<int>(fields_.size()) - 1;
}

int Form::AddText(int col, int row, std::string_view value, const TextFieldOptions& opt, std::string* bound) {
    Field f;
    f.kind = FieldKind::Text;
    f.col = col;
    f.row = row;
    f.width = std::max(1, opt.width);
    // With no maximum given, the limit equals the visible width, so the value never needs to
    // scroll.
    f.maxLength = static_cast<size_t>(opt.maxLength > 0 ? opt.maxLength : f.width);
    f.upper = opt.upper;
    f.anyCharacter = opt.anyCharacter;
    // Must come after anyCharacter is set, since Assign decodes UTF-8 only for an any-character
    // field.
    f.Assign(value);  // kept whole, even when longer than maxLength
    f.boundText = bound;
    return AddField(std::move(f));
}

// anyCharacter is never set here, so a password is stored byte for byte and drawn through the
// masked plain path.
int Form::AddPassword(int col, int row, std::string_view value, const TextFieldOptions& opt, std::string* bound) {
    Field f;
    f.kind = FieldKind::Password;
    f.col = col;
    f.row = row;
    f.width = std::max(1, opt.width);
    f.maxLength = static_cast<size_t>(opt.maxLength > 0 ? opt.maxLength : f.width);
    // Room for the longest password up front, so no copy of it is left behind by a reallocation.
    f.text.reserve(std::max(f.maxLength, value.size()) + 1);
    f.text.assign(value);
    f.boundText = bound;
    return AddField(std::move(f));
}

// The width is the picture's length; literals are copied into text and each slot starts as a
// space.
int Form::AddPicture(int col, int row, std::string_view picture, std::string_view value, std::string* bound) {
    Field f;
    f.kind = FieldKind::Picture;
    f.col = col;
    f.row = row;
    f.picture = std::string(picture);
    f.width = std::max(1, static_cast<int>(picture.size()));
    f.text = f.picture;
    for (size_t i = 0; i < f.text.size(); ++i)
        if (IsSlot(f.picture[i])) f.text[i] = ' ';
    // A full-length value is matched by position, e.g. picture "##/##" with "12/34" gives "12/34";
    // a character its slot refuses leaves that slot blank.
    if (value.size() == picture.size()) {
        for (size_t i = 0; i < f.text.size(); ++i)
            if (IsSlot(f.picture[i]) && SlotAccepts(f.picture[i], static_cast<uint8_t>(value[i])))
                f.text[i] = SlotChar(f.picture[i], static_cast<uint8_t>(value[i]));
    } else {
        // A value without the literals: its characters fill the slots in order.
        size_t j = 0;
        // A shorter or longer value skips characters the next slot refuses, e.g. picture "##" with
        // "a1b2" gives "12".
        for (size_t i = 0; i < f.text.size() && j < value.size(); ++i) {
            if (!IsSlot(f.picture[i])) continue;
            while (j < value.size() && !SlotAccepts(f.picture[i], static_cast<uint8_t>(value[j]))) ++j;
            if (j < value.size()) f.text[i] = SlotChar(f.picture[i], static_cast<uint8_t>(value[j++]));
        }
    }
    f.boundText = bound;
    return AddField(std::move(f));
}

// The starting value is not checked against the range; CanLeave validates a number only after it
// has been changed.
int Form::AddNumber(int col, int row, int width, long value, long min, long max, long* bound) {
    Field f;
    f.kind = FieldKind::Number;
    f.col = col;
    f.row = row;
    f.width = std::max(1, width);
    f.maxLength = static_cast<size_t>(f.width);
    // Reversed bounds are swapped, so min 10, max 1 becomes the range 1 to 10.
    f.min = std::min(min, max);
    f.max = std::max(min, max);
    f.text = std::to_string(value);
    f.boundNumber = bound;
    return AddField(std::move(f));
}

int Form::AddBool(int col, int row, bool value, BoolStyle style, bool* bound) {
    Field f;
    f.kind = FieldKind::Bool;
    f.col = col;
    f.row = row;
    f.boolStyle = style;
    // One cell for the lone mark, three for "Yes"/"No " or "[X]".
    f.width = style == BoolStyle::Mark ? 1 : 3;
    f.boolValue = value;
    f.boundBool = bound;
    return AddField(std::move(f));
}

int Form::AddRadio(std::vector<std::pair<int, int>> marks, int choice, int* bound) {
    Field f;
    f.kind = FieldKind::Radio;
    f.marks = std::move(marks);
    // An empty list gets one mark at (1, 1), so marks[choice] is always a valid element.
    if (f.marks.empty()) f.marks.emplace_back(1, 1);
    f.col = f.marks.front().first;
    f.row = f.marks.front().second;
    f.choice = std::clamp(choice, 0, static_cast<int>(f.marks.size()) - 1);
    f.boundChoice = bound;
    return AddField(std::move(f));
}

int Form::AddButton(int col, int row, std::string_view label, const ButtonOptions& opt) {
    Field f;
    f.kind = FieldKind::Button;
    f.col = col;
    f.row = row;
    f.width = std::max(1, opt.width);
    f.label = std::string(label);
    f.hot = opt.hot;
    // Without an explicit hot letter, the first letter or digit of the label is used; a label
    // without one leaves the button with no hot key.
    if (!f.hot) {
        for (char c : label)
            if (std::isalnum(static_cast<unsigned char>(c))) {
                f.hot = c;
                break;
            }
    }
    f.role = opt.role;
    f.action = opt.action;
    f.shadow = opt.shadow;
    return AddField(std::move(f));
}

FieldKind Form::Kind(int field) const { return At(field).kind; }

// Decides whether a typed letter would go into the field; Run uses bare letters as button hot keys
// only when this is false.
bool Form::TakesLetters(int field) const {
    if (field < 0 || field >= FieldCount()) return false;
    const Field& f = At(field);
    if (f.kind == FieldKind::Text || f.kind == FieldKind::Password) return true;
    // A picture takes letters only when it has an 'X' or '!' slot; number fields never do, since
    // TextKey rejects non-digits.
    if (f.kind == FieldKind::Picture)
        return f.picture.find('X') != std::string::npos || f.picture.find('!') != std::string::npos;
    return false;
}

// Any-character fields return UTF-8; a picture returns its literals along with its slots.
std::string Form::Text(int field) const { return At(field).Value(); }

// Text kinds replace the whole value, leave the cursor at its end and drop any selection; other
// kinds return without marking the field changed.
void Form::SetText(int field, std::string_view value) {
    Field& f = At(field);
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::Password:
        case FieldKind::Number:
            // The old password is overwritten before Assign replaces it.
            if (f.kind == FieldKind::Password) Wipe(f.text);
            f.Assign(value);
            f.cursor = f.text.size();
            f.scroll = 0;
            f.selected = false;
            KeepCursorVisible(f);
            break;
        // Picture values overlay by position only: extra characters are ignored, literals stay,
        // and a character its slot refuses leaves that slot as it was.
        case FieldKind::Picture:
            for (size_t i = 0; i < f.text.size() && i < value.size(); ++i)
                if (IsSlot(f.picture[i]) && SlotAccepts(f.picture[i], static_cast<uint8_t>(value[i])))
                    f.text[i] = SlotChar(f.picture[i], static_cast<uint8_t>(value[i]));
            break;
        default:
            return;
    }
    f.changed = true;
    DrawField(field);
}

// Returns 0 both for a non-number field and for text that does not parse, and does not apply the
// range.
long Form::Number(int field) const {
    long v = 0;
    if (At(field).kind != FieldKind::Number || !ParseNumber(At(field).text, v)) return 0;
    return v;
}

bool Form::NumberValid(int field) const {
    const Field& f = At(field);
    // Fields other than numbers always count as valid.
    if (f.kind != FieldKind::Number) return true;
    long v = 0;
    return ParseNumber(f.text, v) && v >= f.min && v <= f.max;
}

bool Form::Bool(int field) const { return At(field).boolValue; }

void Form::SetBool(int field, bool value) {
    Field& f = At(field);
    if (f.kind != FieldKind::Bool) return;
    f.boolValue = value;
    f.changed = true;
    DrawField(field);
}

int Form::Choice(int field) const { return At(field).choice; }

void Form::SetChoice(int field, int choice) {
    Field& f = At(field);
    if (f.kind != FieldKind::Radio) return;
    f.choice = std::clamp(choice, 0, static_cast<int>(f.marks.size()) - 1);
    f.changed = true;
    DrawField(field);
}

bool Form::Changed(int field) const { return At(field).changed; }

bool Form::AnyChanged() const {
    for (int i = 0; i < FieldCount(); ++i)
        if (At(i).changed) return true;
    return false;
}

// Looks only forward and does not wrap; Enter uses it to decide between moving on and accepting.
bool Form::InputFieldFollows(int field) const {
    for (int i = field + 1; i < FieldCount(); ++i)
        if (At(i).kind != FieldKind::Button) return true;
    return false;
}

bool Form::Selected(int field) const { return At(field).selected; }

// Returns the lowest-indexed button whose hot letter matches case-insensitively, or -1 for a 0
// letter or no match.
int Form::ButtonForLetter(char c) const {
    if (!c) return -1;
    for (int i = 0; i < FieldCount(); ++i) {
        const Field& f = At(i);
        if (f.kind == FieldKind::Button && f.hot &&
            std::toupper(static_cast<unsigned char>(f.hot)) == std::toupper(static_cast<unsigned char>(c)))
            return i;
    }
    return -1;
}

// Ignores an out-of-range index; otherwise clears the old field's selection, places the new cursor
// and redraws both fields.
void Form::SetFocus(int field) {
    if (field < 0 || field >= FieldCount()) return;
    const int old = focus_;
    focus_ = field;
    if (old >= 0 && old < FieldCount()) At(old).selected = false;
    Field& f = At(field);
    if (f.kind == FieldKind::Picture) {
        // The cursor goes to the first slot; a picture with no slot leaves it at picture.size(),
        // where PictureKey declines every key.
        f.cursor = 0;
        while (f.cursor < f.picture.size() && !IsSlot(f.picture[f.cursor])) ++f.cursor;
    } else {
        // Editing starts at the end of what is there, the value offered as a whole:
        // the first character typed replaces it, a cursor key keeps it.
        // A field that keeps the focus (a value refused where it stands) is being edited already.
        f.cursor = f.text.size();
        f.selected = old != field && OffersSelection(f.kind) && !f.text.empty();
    }
    KeepCursorVisible(f);
    // The old field is redrawn so it loses the focus colour and its selection highlight.
    if (old >= 0 && old < FieldCount() && old != field) DrawField(old);
    DrawField(field);
}

// Clamps the cursor, then sets scroll so the cursor's cell lies within the field's width.
void Form::KeepCursorVisible(Field& f) {
    if (f.kind == FieldKind::Picture) {
        f.scroll = 0;
        return;
    }
    // Counted in cells: a wide character takes two.
    const size_t width = static_cast<size_t>(f.width);
    // Picture fields are excluded above, so their scroll stays 0.
    const size_t size = f.text.size();
    f.cursor = std::min(f.cursor, size);
    // A field that is full and fits shows all it holds (nothing more can be typed,
    // so the cursor needs no cell after the end: it rests on the last one).
    if (f.Columns(0, size) <= width && size >= f.maxLength) {
        f.scroll = 0;
        return;
    }
    // Show as much text as fits, with a cell for the cursor after the end.
    size_t tail = size;  // the first character of the longest end that fits so
    while (tail > 0 && f.Columns(tail - 1, size) + 1 <= width) --tail;
    f.scroll = std::min(f.scroll, tail);
    // Scrolling back follows a cursor moved left of the window; the loop below then advances
    // scroll until the text before the cursor plus the cursor's own cell (two for a wide
    // character) fits.
    if (f.cursor < f.scroll) f.scroll = f.cursor;
    while (f.scroll < f.cursor && f.Columns(f.scroll, f.cursor) + f.Cols(f.cursor) > width) ++f.scroll;
}

// Paints field i from its current state, in the focus colour when i is focus_.
void Form::DrawField(int i) {
    Field& f = At(i);
    const bool focused = i == focus_;
    const uint8_t attr = focused ? colours_.fieldFocus : colours_.field;
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::Number:
        case FieldKind::Password: {
            size_t used = 0;  // cells the value takes
            if (f.anyCharacter) {
                // Each character from scroll becomes one cell and a wide one adds a tail cell; a
                // wide character at the last cell can make the vector one cell longer than width,
                // which used caps.
                std::vector<TextCell> cells;
                for (size_t k = f.scroll; k < f.text.size() && cells.size() < static_cast<size_t>(f.width); ++k) {
                    // A character the terminal gives no width shows its CP437 byte.
                    const char32_t uc = f.Uc(k) && UnicodeWidth(f.Uc(k)) > 0 ? f.Uc(k) : 0;
                    cells.push_back(TextCell{static_cast<uint8_t>(f.text[k]), uc, static_cast<uint32_t>(k), 1});
                    if (f.Cols(k) == 2) cells.push_back(TextCell{' ', kWideTail, static_cast<uint32_t>(k), 0});
                }
                used = std::min(cells.size(), static_cast<size_t>(f.width));
                WriteCells(video_, f.col, f.row, cells, 0, static_cast<size_t>(f.width), attr);
            } else {
                std::string shown =
                    f.scroll < f.text.size() ? f.text.substr(f.scroll, static_cast<size_t>(f.width)) : "";
                // Each shown byte becomes '*', so the length is visible but not the content.
                if (f.kind == FieldKind::Password) std::fill(shown.begin(), shown.end(), '*');
                used = shown.size();
                shown.resize(static_cast<size_t>(f.width), ' ');
                video_.WriteText(f.col, f.row, shown, attr);
            }
            // The highlight covers only the cells holding the value, not the padding;
            // fieldSelected is used when non-zero, otherwise the swapped focus colour.
            if (focused && f.selected && used > 0) {
                const uint8_t selected = colours_.fieldSelected ? colours_.fieldSelected : SwappedColour(attr);
                video_.FillAttr(f.col, f.row, f.col + static_cast<int>(used) - 1, f.row, selected);
            }
            break;
        }
        case FieldKind::Picture:
            // Written whole with no scrolling, since the width equals the picture's length.
            video_.WriteText(f.col, f.row, f.text, attr);
            break;
        case FieldKind::Bool: {
            const char mark = f.boolValue ? 'X' : ' ';
            if (f.boolStyle == BoolStyle::YesNo) {
                video_.WriteText(f.col, f.row, f.boolValue ? "Yes" : "No ", attr);
            } else if (f.boolStyle == BoolStyle::Boxed) {
                video_.WriteText(f.col, f.row, std::string("[") + mark + "]", attr);
            } else {
                // A lone mark sits inside brackets the caller drew; it keeps their colours.
                if (f.baseAttr.empty()) f.baseAttr.push_back(video_.Get(f.col, f.row).attr);
                video_.Put(f.col, f.row, static_cast<uint8_t>(mark), focused ? colours_.fieldFocus : f.baseAttr[0]);
            }
            break;
        }
        case FieldKind::Radio:
            // One colour per mark is saved on the first draw, for the same reason as the lone Bool
            // mark.
            if (f.baseAttr.empty())
                for (auto [c, r] : f.marks) f.baseAttr.push_back(video_.Get(c, r).attr);
            for (size_t k = 0; k < f.marks.size(); ++k) {
                const bool chosen = static_cast<int>(k) == f.choice;
                // Only the chosen mark shows the focus colour; the others keep their saved
                // colours.
                const uint8_t a = focused && chosen ? colours_.fieldFocus : f.baseAttr[k];
                video_.Put(f.marks[k].first, f.marks[k].second, chosen ? glyph::kBullet : ' ', a);
            }
            break;
        case FieldKind::Button:
            DrawButtonFace(video_, f.col, f.row, f.width, f.label, f.hot, focused ? colours_.buttonFocus : colours_.button,
                           focused ? colours_.buttonFocusHot : colours_.buttonHot, f.shadow && !f.shadowDrawn);
            // Setting the flag after the draw leaves every later redraw of this button without a
            // shadow pass.
            if (f.shadow) f.shadowDrawn = true;
            break;
    }
}

void Form::Redraw() {
    for (int i = 0; i < FieldCount(); ++i) DrawField(i);
}

// Hides the cursor when nothing is focused or a button is; otherwise puts it on the field's active
// cell.
void Form::PlaceCursor() {
    if (focus_ < 0 || focus_ >= FieldCount()) {
        video_.SetCursorVisible(false);
        return;
    }
    const Field& f = At(focus_);
    int col = f.col, row = f.row;
    switch (f.kind) {
        case FieldKind::Button:
            video_.SetCursorVisible(false);
            return;
        // In a boxed check box the cursor sits on the mark between the brackets.
        case FieldKind::Bool:
            if (f.boolStyle == BoolStyle::Boxed) ++col;
            break;
        case FieldKind::Radio:
            col = f.marks[static_cast<size_t>(f.choice)].first;
            row = f.marks[static_cast<size_t>(f.choice)].second;
            break;
        default:
            // The cell offset is counted from scroll and capped at the last cell, e.g. width 5,
            // scroll 4, cursor 8 gives col + 4; a full field's cursor rests on its last cell.
            col = f.col + std::min(static_cast<int>(f.Columns(f.scroll, f.cursor)), f.width - 1);
            break;
    }
    // Insert mode shows a thin cursor, overwrite a block.
    if (insert_) video_.SetCursorShape(6, 7);
    else video_.SetCursorShape(0, 7);
    // The cursor shape is set before the position and visibility, following insert_.
    video_.SetCursor(col, row);
    video_.SetCursorVisible(true);
}

// Hands the refusal to the input, which owns the key feedback.
void Form::Refuse() { input_.RefuseKey(); }

// Returns true for an out-of-range index, so a form with no focus can always move on.
bool Form::CanLeave(int i) {
    if (i < 0 || i >= FieldCount()) return true;
    const Field& f = At(i);
    // Only what the user typed is checked; a value the form was given stays as it was.
    if (f.kind != FieldKind::Number || !f.changed || NumberValid(i)) return true;
    // Refuses once and returns false; the caller keeps the focus where it is.
    Refuse();
    return false;
}

bool Form::MoveFocus(int delta) {
    const int n = FieldCount();
    if (n == 0) return false;
    if (!CanLeave(focus_)) return false;
    // Wraps in both directions, e.g. with 4 fields, focus 0 and delta -1 gives ((-1) % 4 + 4) % 4
    // = 3.
    SetFocus(((focus_ + delta) % n + n) % n);
    return true;
}

// Stops at the first field CanLeave rejects and focuses it, so only one refusal is given per
// attempt.
bool Form::ValidateAll() {
    for (int i = 0; i < FieldCount(); ++i) {
        if (!CanLeave(i)) {
            SetFocus(i);
            return false;
        }
    }
    return true;
}

// Writes only changed fields; Run calls this only for an accepted result, after cursor state is
// restored.
void Form::Commit() {
    for (Field& f : fields_) {
        if (!f.changed) continue;
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::Password:
            case FieldKind::Picture:
                if (f.boundText) *f.boundText = f.Value();
                break;
            case FieldKind::Number: {
                long v = 0;
                // An unparsable number leaves the bound variable untouched.
                if (f.boundNumber && ParseNumber(f.text, v)) *f.boundNumber = v;
                break;
            }
            case FieldKind::Bool:
                if (f.boundBool) *f.boundBool = f.boolValue;
                break;
            case FieldKind::Radio:
                if (f.boundChoice) *f.boundChoice = f.choice;
                break;
            case FieldKind::Button:
                break;
        }
    }
}

// Used before storing a typed character: an offered value is discarded whole, so typing replaces
// it, while a field not selected is left alone.
void Form::ReplaceOffered(Field& f) {
    if (!f.selected) return;
    f.selected = false;
    if (f.kind == FieldKind::Password) Wipe(f.text);
    f.Clear();
    f.cursor = 0;
    f.scroll = 0;
    f.changed = true;
}

// Inserts in insert mode or at the end, otherwise overwrites; e.g. with maxLength 3 and text
// "abc", inserting is refused, while overwriting at cursor 1 gives "aXc".
bool Form::PutChar(Field& f, uint8_t ch, char32_t uc) {
    if (insert_ || f.cursor >= f.text.size()) {
        // A full field refuses the key but still returns true, so the character is never taken as
        // a hot key.
        if (f.text.size() >= f.maxLength) {
            Refuse();
            return true;
        }
        f.Insert(f.cursor, ch, uc);
    } else {
        f.Set(f.cursor, ch, uc);
    }
    ++f.cursor;
    f.changed = true;
    KeepCursorVisible(f);
    return true;
}

// The first switch settles the offered selection, the second performs the edit; false means the
// key was not used, leaving it to Run.
bool Form::TextKey(Field& f, uint8_t key) {
    std::string& t = f.text;
    // Read before the first switch clears the selection, because the minus rule below depends on
    // it.
    const bool offered = f.selected;
    switch (key) {
        case key::kLeft:
        case key::kRight:
        case key::kHome:
        case key::kEnd:
        case key::kCtrlLeft:
        case key::kCtrlRight:
            // The value is kept, to be edited from here.
            f.selected = false;
            break;
        case key::kBackspace:
        case key::kDel:
            // Backspace or Del on an offered value removes it whole instead of one character.
            if (!offered) break;
            f.selected = false;
            if (f.kind == FieldKind::Password) Wipe(t);
            f.Clear();
            f.cursor = 0;
            f.changed = true;
            KeepCursorVisible(f);
            return true;
        default:
            break;
    }
    switch (key) {
        case key::kLeft:
            if (f.cursor > 0) --f.cursor;
            break;
        case key::kRight:
            if (f.cursor < t.size()) ++f.cursor;
            break;
        case key::kHome:
            f.cursor = 0;
            break;
        case key::kEnd:
            f.cursor = t.size();
            break;
        // Skips spaces, then non-spaces, so the cursor lands at the start of the previous word,
        // e.g. "ab cd" with the cursor at 5 moves to 3.
        case key::kCtrlLeft:
            while (f.cursor > 0 && t[f.cursor - 1] == ' ') --f.cursor;
            while (f.cursor > 0 && t[f.cursor - 1] != ' ') --f.cursor;
            break;
        // Skips the rest of the current word, then the spaces, landing on the next word's start.
        case key::kCtrlRight:
            while (f.cursor < t.size() && t[f.cursor] != ' ') ++f.cursor;
            while (f.cursor < t.size() && t[f.cursor] == ' ') ++f.cursor;
            break;
        case key::kBackspace:
            // At the start there is nothing to erase, but the key still counts as used.
            if (f.cursor == 0) return true;
            f.Erase(--f.cursor);
            f.changed = true;
            break;
        case key::kDel:
            if (f.cursor >= t.size()) return true;
            f.Erase(f.cursor);
            f.changed = true;
            break;
        case 25:  // Ctrl-Y empties the field
            if (f.kind == FieldKind::Password) Wipe(t);
            f.Clear();
            f.cursor = 0;
            f.selected = false;
            f.changed = true;
            break;
        // insert_ belongs to the form, so the mode carries over to every other field.
        case key::kIns:
            insert_ = !insert_;
            break;
        default: {
            // Non-printable keys return false, so keys such as Tab and Enter reach Run.
            if (!IsPrintableKey(key)) return false;
            char c = static_cast<char>(key);
            if (f.kind == FieldKind::Number) {
                // A minus is taken only when the range allows negatives and either the value is
                // offered for replacement or the cursor is at the start with no minus there, e.g.
                // with min -10, "-" into an empty field is taken but not in front of "-5".
                const bool minus =
                    c == '-' && f.min < 0 && (offered || (f.cursor == 0 && (t.empty() || t[0] != '-')));
                // Not used here: the form may still take it as a hot letter.
                if (!minus && (c < '0' || c > '9')) return false;
            }
            if (f.upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // The offered value is replaced only once the key is known to be kept.
            ReplaceOffered(f);
            return PutChar(f, static_cast<uint8_t>(c), 0);
        }
    }
    KeepCursorVisible(f);
    return true;
}

// Keeps the cursor on a slot, moving between slots and skipping literals.
bool Form::PictureKey(Field& f, uint8_t key) {
    const std::string& p = f.picture;
    auto prevSlot = [&](size_t from) -> long {
        for (long i = static_cast<long>(from) - 1; i >= 0; --i)
            if (IsSlot(p[static_cast<size_t>(i)])) return i;
        return -1;
    };
    auto nextSlot = [&](size_t from) -> long {
        for (size_t i = from + 1; i < p.size(); ++i)
            if (IsSlot(p[i])) return static_cast<long>(i);
        return -1;
    };
    if (f.cursor >= p.size() || !IsSlot(p[f.cursor])) return false;  // a picture without slots
    switch (key) {
        case key::kLeft:
            if (long i = prevSlot(f.cursor); i >= 0) f.cursor = static_cast<size_t>(i);
            return true;
        case key::kRight:
            if (long i = nextSlot(f.cursor); i >= 0) f.cursor = static_cast<size_t>(i);
            return true;
        case key::kHome:
            // When the first character is a literal, nextSlot(0) finds a slot, because the check
            // above guarantees the cursor is on one.
            f.cursor = IsSlot(p[0]) ? 0 : static_cast<size_t>(nextSlot(0));
            return true;
        case key::kEnd:
            f.cursor = IsSlot(p.back()) ? p.size() - 1 : static_cast<size_t>(prevSlot(p.size() - 1));
            return true;
        // Moves back to the previous slot if there is one and blanks it; at the first slot it
        // blanks that slot itself.
        case key::kBackspace:
            if (long i = prevSlot(f.cursor); i >= 0) f.cursor = static_cast<size_t>(i);
            f.text[f.cursor] = ' ';
            f.changed = true;
            return true;
        case key::kDel:
            f.text[f.cursor] = ' ';
            f.changed = true;
            return true;
        // Blanks every slot, keeps the literals, and puts the cursor on the first slot.
        case 25:
            for (size_t i = 0; i < p.size(); ++i)
                if (IsSlot(p[i])) f.text[i] = ' ';
            f.cursor = static_cast<size_t>(IsSlot(p[0]) ? 0 : nextSlot(0));
            f.changed = true;
            return true;
        // Insert mode has no effect in a picture, but the key is consumed here.
        case key::kIns:
            return true;
        default:
            if (!IsPrintableKey(key)) return false;
            // A character the slot refuses returns false, and Run then refuses printable keys for
            // pictures.
            if (!SlotAccepts(p[f.cursor], key)) return false;
            f.text[f.cursor] = SlotChar(p[f.cursor], key);
            f.changed = true;
            // After the last slot is filled the cursor stays on it.
            if (long i = nextSlot(f.cursor); i >= 0) f.cursor = static_cast<size_t>(i);
            return true;
    }
}

// Passes the key to the focused field's handler and redraws that field if the key was used.
bool Form::FieldKey(uint8_t key) {
    if (focus_ < 0 || focus_ >= FieldCount()) return false;
    Field& f = At(focus_);
    bool used = false;
    // A character beyond ASCII comes with a code that may also be a key's (C7h is
    // both a box side and Home): it is only ever typed, into a field that takes it.
    if (const char32_t uc = input_.CharOf(key); uc >= 0x80) {
        // A plain text takes it as the code page's byte, where the code page has that
        // very character (not a look-alike, nor the '?' of none).
        const bool cp437 = key >= 0x80 && Cp437ToUnicode(key) == uc;
        const bool plainText = f.kind == FieldKind::Text || f.kind == FieldKind::Password;
        // Numbers and pictures never take such a character; text and password fields take it only
        // when its CP437 byte maps back to that exact character.
        if (!f.anyCharacter && !(plainText && cp437)) return false;
        ReplaceOffered(f);
        // PutChar refuses a full field itself, so this path reports the key as used either way.
        PutChar(f, key, f.anyCharacter ? uc : 0);
        DrawField(focus_);
        return true;
    }
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::Password:
        case FieldKind::Number:
            used = TextKey(f, key);
            break;
        case FieldKind::Picture:
            used = PictureKey(f, key);
            break;
        case FieldKind::Bool:
            // Space toggles any style; a Yes/No field also takes Y or N in either case.
            if (key == ' ') {
                f.boolValue = !f.boolValue;
                used = true;
            } else if (f.boolStyle == BoolStyle::YesNo && (key == 'Y' || key == 'y' || key == 'N' || key == 'n')) {
                f.boolValue = key == 'Y' || key == 'y';
                used = true;
            }
            if (used) f.changed = true;
            break;
        case FieldKind::Radio: {
            const int n = static_cast<int>(f.marks.size());
            if (key == ' ') {
                // Space cycles through the marks and wraps; an arrow at the first or last mark is
                // not used, so Run moves the focus instead.
                f.choice = (f.choice + 1) % n;
                used = true;
            } else if ((key == key::kUp || key == key::kLeft) && f.choice > 0) {
                --f.choice;
                used = true;
            } else if ((key == key::kDown || key == key::kRight) && f.choice < n - 1) {
                ++f.choice;
                used = true;
            }
            if (used) f.changed = true;
            break;
        }
        case FieldKind::Button:
            // Returning false lets Run's space case press the button.
            if (key == ' ') return false;
            break;
    }
    if (used) DrawField(focus_);
    return used;
}

// Acts on the button's role and returns true for any valid button; a failed Accept leaves the form
// running with the focus on the bad field.
bool Form::Press(int button, uint8_t key, FormResult& result, bool& done) {
    if (button < 0 || button >= FieldCount() || At(button).kind != FieldKind::Button) return false;
    Field& f = At(button);
    switch (f.role) {
        case ButtonRole::Accept:
            if (!ValidateAll()) return true;
            result = FormResult{true, key, button};
            done = true;
            return true;
        case ButtonRole::Cancel:
            result = FormResult{false, key, button};
            done = true;
            return true;
        // The action is run, then the whole form is redrawn, and the loop continues.
        case ButtonRole::Command:
            if (f.action) {
                // Copy: the action may add fields, which would move this one.
                auto action = f.action;
                action(*this);
            }
            Redraw();
            return true;
    }
    return false;
}

// Radio marks are tested first, then other fields by row and column span; returns false when the
// click lands on no field.
bool Form::HandleClick(int col, int row, FormResult& result, bool& done) {
    for (int i = 0; i < FieldCount(); ++i) {
        Field& f = At(i);
        if (f.kind == FieldKind::Radio) {
            for (size_t k = 0; k < f.marks.size(); ++k) {
                // The parentheses around a mark count as the mark.
                if (f.marks[k].second == row && std::abs(f.marks[k].first - col) <= 1) {
                    // E.g. a mark at column 10 is hit by clicks at columns 9, 10 and 11 on its
                    // row.
                    if (i != focus_ && !CanLeave(focus_)) return true;
                    SetFocus(i);
                    f.choice = static_cast<int>(k);
                    f.changed = true;
                    DrawField(i);
                    return true;
                }
            }
            continue;
        }
        if (row != f.row || col < f.col || col >= f.col + f.width) continue;
        // A button is pressed straight away without CanLeave; only the Accept role then validates.
        if (f.kind == FieldKind::Button) return Press(i, key::kMouseLeft, result, done);
        // A click elsewhere is consumed while the focused number cannot be left.
        if (i != focus_ && !CanLeave(focus_)) return true;
        if (i != focus_) SetFocus(i);
        // A check box toggles on the same click that focuses it.
        if (f.kind == FieldKind::Bool) {
            f.boolValue = !f.boolValue;
            f.changed = true;
        } else if (f.kind == FieldKind::Picture) {
            const size_t at = static_cast<size_t>(col - f.col);
            // A click on a literal focuses the picture but leaves the cursor on the slot SetFocus
            // chose.
            if (IsSlot(f.picture[at])) f.cursor = at;
        } else {
            // A click puts the cursor in the value: it is kept, to be edited there.
            f.selected = false;
            // Walks from scroll adding cells until they pass the clicked offset; with "abc" and
            // offset 1 this stops at 1, and a click past the text leaves the cursor at the end.
            f.cursor = f.scroll;
            for (size_t cells = 0; f.cursor < f.text.size(); ++f.cursor) {
                cells += f.Cols(f.cursor);
                if (cells > static_cast<size_t>(col - f.col)) break;
            }
            KeepCursorVisible(f);
        }
        DrawField(i);
        return true;
    }
    return false;
}

// Saves the console cursor, sets the focus, redraws, loops until done or a break, restores the
// cursor and commits an accepted result.
FormResult Form::Run(int startField) {
    FormResult result;
    const int n = FieldCount();
    const int oldCol = video_.CursorCol(), oldRow = video_.CursorRow();
    const uint8_t oldStart = video_.CursorStart(), oldEnd = video_.CursorEnd();
    const bool oldVisible = video_.CursorVisible();

    // Resetting focus_ to -1 makes SetFocus treat the start field as newly entered, so its value
    // is offered selected and no stale field is redrawn.
    if (startField >= 0 && startField < n) focus_ = -1, SetFocus(startField);
    else if (focus_ < 0 && n > 0) SetFocus(0);
    Redraw();

    bool done = false;
    while (!done) {
        PlaceCursor();
        uint8_t k = input_.ReadKeyOrMouse();
        // The hook sees every key first: Handled redraws, Accept validates, Cancel leaves, Press
        // presses r.field; any other action falls through to normal handling.
        if (hook_) {
            const HookResult r = hook_(*this, k);
            if (r.action == HookAction::Handled) {
                Redraw();
                continue;
            }
            if (r.action == HookAction::Accept) {
                if (ValidateAll()) result = FormResult{true, k, -1}, done = true;
                continue;
            }
            if (r.action == HookAction::Cancel) {
                result = FormResult{false, k, -1};
                break;
            }
            if (r.action == HookAction::Press) {
                Press(r.field, k, result, done);
                continue;
            }
        }
        // A typed character beyond ASCII is never the key its code also names ("à"
        // is 85h, the left button's code; "ö" Alt-T's): a field takes it or it is refused.
        if (input_.CharOf(k) >= 0x80) {
            if (!FieldKey(k)) Refuse();
            continue;
        }
        // A click is routed by position; Press may set done.
        if (k == key::kMouseLeft) {
            const MouseEvent& m = input_.LastMouse();
            HandleClick(m.col, m.row, result, done);
            continue;
        }
        // Esc cancels regardless of the focused field and with no validation.
        if (k == key::kEsc) {
            result = FormResult{false, k, -1};
            break;
        }
        // With no fields, only Enter ends the form, accepted; other keys are ignored.
        if (n == 0) {
            if (k == key::kEnter) result = FormResult{true, k, -1}, done = true;
            continue;
        }
        // A key the focused field uses never moves the focus or presses a button.
        if (FieldKey(k)) continue;
        const FieldKind kind = At(focus_).kind;
        switch (k) {
            case key::kTab:
            case key::kDown:
                MoveFocus(+1);
                break;
            case key::kShiftTab:
            case key::kUp:
                MoveFocus(-1);
                break;
            // Left and Right arrive here only when the field did not use them, e.g. at a radio's
            // end marks or on a button.
            case key::kRight:
                if (arrowsMove_) MoveFocus(+1);
                break;
            case key::kLeft:
                if (arrowsMove_) MoveFocus(-1);
                break;
            // Enter presses a focused button, otherwise moves to the next input field when
            // enterMovesToNext_ allows and one follows, otherwise accepts after validation.
            case key::kEnter:
                if (kind == FieldKind::Button) {
                    Press(focus_, k, result, done);
                } else if (enterMovesToNext_ && InputFieldFollows(focus_)) {
                    MoveFocus(+1);
                } else if (ValidateAll()) {
                    result = FormResult{true, k, -1};
                    done = true;
                }
                break;
            case ' ':
                // Space on a button presses it as if by Enter, and that key is what the result
                // reports.
                if (kind == FieldKind::Button) Press(focus_, key::kEnter, result, done);
                break;
            default: {
                // Alt+hot letter, or the letter alone where letters are not typed.
                int b = -1;
                // Alt plus a hot letter is tried first; a bare letter counts only when
                // letterHotKeys_ is set and the focused field does not take letters.
                for (int i = 0; i < n && b < 0; ++i)
                    if (At(i).kind == FieldKind::Button && At(i).hot && key::AltLetter(At(i).hot) == k) b = i;
                if (b < 0 && letterHotKeys_ && IsPrintableKey(k) && !TakesLetters(focus_))
                    b = ButtonForLetter(static_cast<char>(k));
                // A printable key that matched no button and that a number or picture field did
                // not take is refused.
                if (b >= 0) Press(b, k, result, done);
                else if (IsPrintableKey(k) && (kind == FieldKind::Number || kind == FieldKind::Picture)) Refuse();
                break;
            }
        }
    }

    // Cursor shape, position and visibility are restored whether the form ended accepted or
    // cancelled.
    video_.SetCursorShape(oldStart, oldEnd);
    video_.SetCursor(oldCol, oldRow);
    video_.SetCursorVisible(oldVisible);
    if (result.accepted) Commit();
    return result;
}

// Builds button options with just a hot letter and role; the other options keep their defaults.
ButtonOptions Button(char hot, ButtonRole role) {
    ButtonOptions b;
    b.hot = hot;
    b.role = role;
    return b;
}

// Adds an Ok button with the Accept role and a Cancel button, and returns only the Ok button's
// index.
int AddOkCancel(Form& form, int okCol, int okRow, int cancelCol, int cancelRow) {
    const int ok = form.AddButton(okCol, okRow, "Ok", Button('O'));
    form.AddButton(cancelCol, cancelRow, "Cancel", Button('C', ButtonRole::Cancel));
    return ok;
}

}  // namespace wyn
