/*
 * Turns the byte stream from a terminal into queued events: keys carrying BIOS scan and ASCII
 * codes, held-modifier flags, mouse reports, focus changes and the reply to a kitty keyboard
 * query. Feed appends bytes to buf_ and lets ParseOne consume one whole sequence at a time; a
 * sequence cut short stays buffered until more bytes arrive or FlushTimeout forces a reading.
 * ParseOne hands escapes to ParseEscape, which branches to ParseCsi and ParseSs3, and handles
 * control bytes, ASCII and UTF-8 itself. Each path ends in EmitKey, which drops keys that have no
 * BIOS code. The kitty_, held_, locks_ and mouseButtons_ state carries over between sequences.
 */
#include "platform/term/key_decoder.h"

#include <algorithm>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_console.h"

namespace wyn {

namespace {

constexpr uint8_t kEsc = 0x1B;
// Sequences longer than this are garbage; they are dropped rather than held.
constexpr size_t kMaxSequence = 64;

// One CSI number ~ key. mods adds modifiers that the number itself stands for, so rxvt's 25 is F3
// with Shift.
struct TildeKey {
    int number;
    TermKey key;
    uint8_t mods;  // implied by the number (rxvt and the Linux console send Shift-F3.. as F13..)
};

// CSI <number> ~ (VT220, xterm, rxvt, Linux console, kitty).
constexpr TildeKey kTildeKeys[] = {
    {1, TermKey::Home, 0},   {2, TermKey::Ins, 0},    {3, TermKey::Del, 0},    {4, TermKey::End, 0},
    {5, TermKey::PgUp, 0},   {6, TermKey::PgDn, 0},   {7, TermKey::Home, 0},   {8, TermKey::End, 0},
    {11, TermKey::F1, 0},    {12, FunctionKey(2), 0}, {13, FunctionKey(3), 0}, {14, FunctionKey(4), 0},
    {15, FunctionKey(5), 0}, {17, FunctionKey(6), 0}, {18, FunctionKey(7), 0}, {19, FunctionKey(8), 0},
    {20, FunctionKey(9), 0}, {21, FunctionKey(10), 0}, {23, FunctionKey(11), 0}, {24, FunctionKey(12), 0},
    {25, FunctionKey(3), kModShift}, {26, FunctionKey(4), kModShift}, {28, FunctionKey(5), kModShift},
    {29, FunctionKey(6), kModShift}, {31, FunctionKey(7), kModShift}, {32, FunctionKey(8), kModShift},
    {33, FunctionKey(9), kModShift}, {34, FunctionKey(10), kModShift},
};

// cp is the character for keypad keys that type one, such as ',' and '='; other entries leave it
// 0.
struct FinalKey {
    char final;
    TermKey key;
    uint8_t mods;
    char32_t cp = 0;
};

// CSI [1;mods] <letter> (xterm, VT220, kitty).
constexpr FinalKey kCsiKeys[] = {
    {'A', TermKey::Up, 0},        {'B', TermKey::Down, 0},      {'C', TermKey::Right, 0},
    {'D', TermKey::Left, 0},      {'E', TermKey::Center, 0},    {'F', TermKey::End, 0},
    {'G', TermKey::Center, 0},    {'H', TermKey::Home, 0},      {'P', TermKey::F1, 0},
    {'Q', FunctionKey(2), 0},     {'R', FunctionKey(3), 0},     {'S', FunctionKey(4), 0},
    {'Z', TermKey::Tab, kModShift},
    // rxvt: Shift+arrow
    {'a', TermKey::Up, kModShift}, {'b', TermKey::Down, kModShift}, {'c', TermKey::Right, kModShift},
    {'d', TermKey::Left, kModShift},
};

// SS3 <letter> (application cursor and keypad modes, rxvt Ctrl+arrow).
constexpr FinalKey kSs3Keys[] = {
    {'A', TermKey::Up, 0},       {'B', TermKey::Down, 0},     {'C', TermKey::Right, 0},
    {'D', TermKey::Left, 0},     {'E', TermKey::Center, 0},   {'F', TermKey::End, 0},
    {'H', TermKey::Home, 0},     {'P', TermKey::F1, 0},       {'Q', FunctionKey(2), 0},
    {'R', FunctionKey(3), 0},    {'S', FunctionKey(4), 0},    {'M', TermKey::KpEnter, 0},
    {'a', TermKey::Up, kModCtrl}, {'b', TermKey::Down, kModCtrl}, {'c', TermKey::Right, kModCtrl},
    {'d', TermKey::Left, kModCtrl},
    {'j', TermKey::KpStar, 0},   {'k', TermKey::KpPlus, 0},   {'l', TermKey::Char, 0, U','},
    {'m', TermKey::KpMinus, 0},  {'n', TermKey::KpDot, 0},    {'o', TermKey::KpSlash, 0},
    {'X', TermKey::Char, 0, U'='},
    {'p', TermKey::KpDigit, 0, U'0'}, {'q', TermKey::KpDigit, 0, U'1'}, {'r', TermKey::KpDigit, 0, U'2'},
    {'s', TermKey::KpDigit, 0, U'3'}, {'t', TermKey::KpDigit, 0, U'4'}, {'u', TermKey::KpDigit, 0, U'5'},
    {'v', TermKey::KpDigit, 0, U'6'}, {'w', TermKey::KpDigit, 0, U'7'}, {'x', TermKey::KpDigit, 0, U'8'},
    {'y', TermKey::KpDigit, 0, U'9'},
};

// Kitty's private-use code points for keys without a character.
constexpr int kKittyF13 = 57376, kKittyF35 = 57398;
// Kitty reports keypad 0 to 9 as 57399 to 57408, so 57403 is '4'.
constexpr int kKittyKp0 = 57399;
// Codes 57441 to 57454 are modifier keys, which change held_ instead of typing.
constexpr int kKittyLeftShift = 57441, kKittyIsoLevel5 = 57454;
// Private-use codes not matched earlier are dropped without an event.
constexpr int kKittyPuaFirst = 57344, kKittyPuaLast = 63743;

struct KittyKeyEntry {
    int code;
    TermKey key;
    char32_t cp = 0;
};

// Kitty codes looked up directly. Control codes 27, 13, 9 and 127 come as themselves, and 8 is
// also taken as Backspace.
constexpr KittyKeyEntry kKittyKeys[] = {
    {27, TermKey::Esc},        {13, TermKey::Enter},      {9, TermKey::Tab},         {127, TermKey::Backspace},
    {8, TermKey::Backspace},   {57409, TermKey::KpDot},   {57410, TermKey::KpSlash}, {57411, TermKey::KpStar},
    {57412, TermKey::KpMinus}, {57413, TermKey::KpPlus},  {57414, TermKey::KpEnter}, {57415, TermKey::Char, U'='},
    {57416, TermKey::Char, U','}, {57417, TermKey::Left}, {57418, TermKey::Right},   {57419, TermKey::Up},
    {57420, TermKey::Down},    {57421, TermKey::PgUp},    {57422, TermKey::PgDn},    {57423, TermKey::Home},
    {57424, TermKey::End},     {57425, TermKey::Ins},     {57426, TermKey::Del},     {57427, TermKey::Center},
};

// The BIOS flag bit of each kitty modifier key (57441..57454); 0 for those the BIOS does not know.
uint8_t KittyModifierFlag(int code) {
    // The right-hand keys sit six above the left-hand ones: 57447 - 57441 = 6 gives kRightShift.
    // Offsets 3 to 5, 9 to 11 and 13 give 0, so those keys change nothing.
    switch (code - kKittyLeftShift) {
        case 0: return kLeftShift;
        case 1: return kCtrlFlag;
        case 2: return kAltFlag;
        case 6: return kRightShift;
        case 7: return kCtrlFlag;
        case 8: return kAltFlag;
        case 12: return kAltFlag;  // AltGr (ISO level 3 shift) is the right Alt key
        default: return 0;
    }
}

// The character a US keyboard gives with Shift, for terminals that report only the base key.
char32_t UsShifted(char32_t c) {
    // Other ASCII is looked up by position: '2' sits at index 1 of plain, giving '@'. Characters
    // not in plain, and all non-ASCII, come back unchanged.
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    static constexpr std::string_view plain = "1234567890-=[]\\;',./`";
    static constexpr std::string_view shifted = "!@#$%^&*()_+{}|:\"<>?~";
    if (c < 0x80) {
        size_t i = plain.find(static_cast<char>(c));
        if (i != std::string_view::npos) return static_cast<unsigned char>(shifted[i]);
    }
    return c;
}

struct Params {
    // Fields split by ';', each split by ':' into sub-parameters; -1 marks an empty one.
    std::vector<std::vector<int>> f;
    // Returns def when the field or sub-parameter is missing or was empty. For "1;5", Get(1, 0, 1)
    // is 5 and Get(1, 1, 1) is 1; for ";5", Get(0, 0, 9) is 9.
    int Get(size_t i, size_t sub, int def) const {
        if (i >= f.size() || sub >= f[i].size() || f[i][sub] < 0) return def;
        return f[i][sub];
    }
    size_t Count() const { return f.size(); }
};

// An empty string gives no fields at all, which the focus checks rely on, while "1;2:3" gives
// {{1}, {2, 3}}. Numbers stop growing at 1 << 24, and bytes other than digits, ':' and ';' are
// skipped.
Params ParseParams(std::string_view p) {
    Params out;
    if (p.empty()) return out;
    out.f.emplace_back();
    int value = -1;
    for (char c : p) {
        if (c >= '0' && c <= '9') {
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 1 << 24);
        } else if (c == ':' || c == ';') {
            out.f.back().push_back(value);
            value = -1;
            if (c == ';') out.f.emplace_back();
        }
    }
    out.f.back().push_back(value);
    return out;
}

// xterm modifier field (1 + bits) to TermMod bits.
uint8_t ModsFromField(int field) {
    // The field is one more than a set of modifier bits. A missing field (default 1), 0 or a
    // negative value gives no modifiers, and the mask drops the lock bits that SetLocks reads from
    // the same field.
    if (field < 1) return 0;
    return static_cast<uint8_t>((field - 1) & (kModShift | kModAlt | kModCtrl));
}

// Indexed by digit, so callers must pass '0' to '9'; BiosCode checks this before calling.
uint8_t KeypadScan(char32_t digit) {
    static constexpr uint8_t scans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return scans[digit - '0'];
}

// The scan codes of a navigation key when pressed plain, with Ctrl and with Alt; alt 0 means the
// key has no Alt code.
struct NavScans {
    TermKey key;
    uint8_t plain, ctrl, alt;
};

constexpr NavScans kNavScans[] = {
    {TermKey::Home, 0x47, 0x77, 0x97}, {TermKey::Up, 0x48, 0x8D, 0x98},   {TermKey::PgUp, 0x49, 0x84, 0x99},
    {TermKey::Left, 0x4B, 0x73, 0x9B}, {TermKey::Center, 0x4C, 0x8F, 0},  {TermKey::Right, 0x4D, 0x74, 0x9D},
    {TermKey::End, 0x4F, 0x75, 0x9F},  {TermKey::Down, 0x50, 0x91, 0xA0}, {TermKey::PgDn, 0x51, 0x76, 0xA1},
    {TermKey::Ins, 0x52, 0x92, 0xA2},  {TermKey::Del, 0x53, 0x93, 0xA3},
};

std::optional<KeyEvent> Ev(int scan, int ascii) {
    return KeyEvent{static_cast<uint8_t>(scan), static_cast<uint8_t>(ascii)};
}

// Declared here so that BiosKeyFor, outside this namespace, can call it before its definition.
std::optional<KeyEvent> BiosCode(TermKey key, char32_t cp, uint8_t mods);

}  // namespace

// Returns BiosCode's event with uc set for printable codes: the typed code point for character and
// keypad-digit keys, otherwise the Unicode of the CP437 byte. Control codes and scan-only events
// are left untouched.
std::optional<KeyEvent> BiosKeyFor(TermKey key, char32_t cp, uint8_t mods) {
    std::optional<KeyEvent> k = BiosCode(key, cp, mods);
    // A key whose code is a printable byte types a character; which one, the
    // code point says even where the byte cannot.
    if (k && k->ascii >= 0x20 && k->ascii != 0x7F)
        k->uc = key == TermKey::Char || key == TermKey::KpDigit ? cp : Cp437ToUnicode(k->ascii);
    return k;
}

namespace {

// Modifiers take precedence in the order Alt, Ctrl, Shift, each picking a different base scan
// code. F1 to F10 add their index, so Shift-F3 is 0x54 + 2 = 0x56. F11 and F12 use bases from 0x85
// up, so Ctrl-F12 is 0x89 + 1 = 0x8A.
std::optional<KeyEvent> BiosCode(TermKey key, char32_t cp, uint8_t mods) {
    const bool shift = mods & kModShift, alt = mods & kModAlt, ctrl = mods & kModCtrl;
    const int k = static_cast<int>(key);
    const int f1 = static_cast<int>(TermKey::F1);
    if (k >= f1 && k < f1 + 10) {
        const int i = k - f1;
        return Ev((alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B) + i, 0);
    }
    if (k >= f1 + 10 && k < f1 + 12) {
        const int i = k - f1 - 10;
        return Ev((alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85) + i, 0);
    }
    if (k >= f1 + 12 && k <= static_cast<int>(TermKey::F24))  // F13..F24 are Shift-F1..F12
        return BiosCode(static_cast<TermKey>(k - 12), cp, mods | kModShift);
    // Shift leaves the plain code of a navigation key, and Alt-Center, which has no code, yields
    // nothing.
    for (const NavScans& n : kNavScans) {
        if (n.key != key) continue;
        if (alt) return n.alt ? Ev(n.alt, 0) : std::nullopt;
        return Ev(ctrl ? n.ctrl : n.plain, 0);
    }
    // Keys with fixed codes. KpDot and KpDigit with Alt or Ctrl, and any unlisted key other than
    // Char, produce no event.
    switch (key) {
        case TermKey::Esc: return alt ? Ev(0x01, 0) : Ev(0x01, 0x1B);
        case TermKey::Enter: return alt ? Ev(0x1C, 0) : ctrl ? Ev(0x1C, 0x0A) : Ev(0x1C, 0x0D);
        case TermKey::KpEnter: return alt ? Ev(0xA6, 0) : ctrl ? Ev(0xE0, 0x0A) : Ev(0xE0, 0x0D);
        case TermKey::Tab: return alt ? Ev(0xA5, 0) : ctrl ? Ev(0x94, 0) : shift ? Ev(0x0F, 0) : Ev(0x0F, 0x09);
        case TermKey::Backspace: return alt ? Ev(0x0E, 0) : ctrl ? Ev(0x0E, 0x7F) : Ev(0x0E, 0x08);
        case TermKey::KpPlus: return alt ? Ev(0x4E, 0) : ctrl ? Ev(0x90, 0) : Ev(0x4E, '+');
        case TermKey::KpMinus: return alt ? Ev(0x4A, 0) : ctrl ? Ev(0x8E, 0) : Ev(0x4A, '-');
        case TermKey::KpStar: return alt ? Ev(0x37, 0) : ctrl ? Ev(0x96, 0) : Ev(0x37, '*');
        case TermKey::KpSlash: return alt ? Ev(0xA4, 0) : ctrl ? Ev(0x95, 0) : Ev(0xE0, '/');
        case TermKey::KpDot: return alt || ctrl ? std::nullopt : Ev(0x53, '.');
        case TermKey::KpDigit:
            if (cp < '0' || cp > '9' || alt || ctrl) return std::nullopt;
            return Ev(KeypadScan(cp), static_cast<int>(cp));
        case TermKey::Char: break;
        default: return std::nullopt;
    }

    // Character keys.
    if (cp < 0x80) {
        // Shift needs no handling here: the code point already carries the case or symbol, and
        // lower folds the case away for Alt and Ctrl letters.
        const char c = static_cast<char>(cp);
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        // Alt gives a scan code with ASCII 0: Alt-3 is 0x78 + 2 = 0x7A and Alt-0 is 0x81. Only
        // Alt-space keeps its ASCII.
        if (alt) {
            if (lower >= 'a' && lower <= 'z') return Ev(ScanCodeForChar(static_cast<uint8_t>(lower)), 0);
            if (c >= '1' && c <= '9') return Ev(0x78 + (c - '1'), 0);
            if (c == '0') return Ev(0x81, 0);
            if (c == '-') return Ev(0x82, 0);
            if (c == '=') return Ev(0x83, 0);
            if (c == ' ') return Ev(0x39, ' ');
            if (uint8_t scan = ScanCodeForChar(static_cast<uint8_t>(c)); scan && c > ' ') return Ev(scan, 0);
            return std::nullopt;
        }
        // Ctrl letters give ASCII 1 to 26 with the letter's scan code, so Ctrl-C gives 3. Ctrl-2
        // or Ctrl-@ gives ASCII 0 with scan 0x03.
        if (ctrl) {
            if (lower >= 'a' && lower <= 'z') return Ev(ScanCodeForChar(static_cast<uint8_t>(lower)), lower - 'a' + 1);
            switch (c) {
                case '[': return Ev(0x1A, 0x1B);
                case ']': return Ev(0x1B, 0x1D);
                case '\\': return Ev(0x2B, 0x1C);
                case '6': case '^': return Ev(0x07, 0x1E);
                case '-': case '_': return Ev(0x0C, 0x1F);
                case '2': case '@': return Ev(0x03, 0);
                case ' ': return Ev(0x39, ' ');
                default: return std::nullopt;
            }
        }
        // A bare control code point without Ctrl makes no event.
        if (cp < 0x20 || cp == 0x7F) return std::nullopt;
        return Ev(ScanCodeForChar(static_cast<uint8_t>(c)), c);
    }
    // Non-ASCII characters carry scan 0 and their CP437 byte; with Alt or Ctrl they make no event.
    if (alt || ctrl) return std::nullopt;
    // A character whose CP437 byte is a control code (the glyphs of 01h-1Fh and 7Fh)
    // must not act as that control key: typing an arrow glyph is no Ctrl-Y.
    const uint8_t b = UnicodeToCp437(cp);
    return Ev(0, b < 0x20 || b == 0x7F ? '?' : b);
}

}  // namespace

// ParseOne returns 0 when the front of buf_ is an unfinished sequence. Parsing stops there, and
// the tail waits for the next Feed.
void KeyDecoder::Feed(std::string_view bytes) {
    buf_.append(bytes);
    while (!buf_.empty()) {
        size_t n = ParseOne(buf_, false);
        if (n == 0) break;
        buf_.erase(0, n);
    }
}

// Parses with timeout set, which makes the parsers decide on unfinished sequences. Consuming at
// least one byte per round guarantees that the loop ends.
void KeyDecoder::FlushTimeout() {
    while (!buf_.empty()) {
        size_t n = ParseOne(buf_, true);
        buf_.erase(0, std::max<size_t>(n, 1));
    }
}

std::optional<TermEvent> KeyDecoder::Next() {
    if (out_.empty()) return std::nullopt;
    TermEvent e = out_.front();
    out_.pop_front();
    return e;
}

// Drops buffered bytes, mouse buttons and held modifiers without emitting a Modifiers event;
// queued events, kitty_ and locks_ are kept.
void KeyDecoder::Reset() {
    buf_.clear();
    mouseButtons_ = 0;
    held_ = 0;
}

// Clears held modifiers and mouse buttons, as on focus loss, and emits a Modifiers event only if
// the held flags were not already clear.
void KeyDecoder::ReleaseModifiers() {
    const uint8_t before = HeldShiftFlags();
    held_ = 0;
    mouseButtons_ = 0;
    EmitHeldIfChanged(before);
}

// Keys that BiosKeyFor cannot map vanish here. modsKnown travels with the event and records
// whether the input reported modifiers.
void KeyDecoder::EmitKey(TermKey key, char32_t cp, uint8_t mods, bool modsKnown) {
    std::optional<KeyEvent> k = BiosKeyFor(key, cp, mods);
    if (!k) return;
    TermEvent e;
    e.type = TermEvent::Type::Key;
    e.key = *k;
    e.name = key;
    e.cp = cp;
    e.mods = mods;
    e.modsKnown = modsKnown;
    out_.push_back(e);
}

void KeyDecoder::EmitHeldIfChanged(uint8_t before) {
    if (HeldShiftFlags() == before) return;
    TermEvent e;
    e.type = TermEvent::Type::Modifiers;
    e.shiftFlags = HeldShiftFlags();
    out_.push_back(e);
}

// Returns the number of bytes consumed from the front of s, or 0 to wait for more.
size_t KeyDecoder::ParseOne(std::string_view s, bool timeout) {
    const auto b = static_cast<uint8_t>(s[0]);
    if (b == kEsc) return ParseEscape(s, timeout);
    if (b < 0x20 || b == 0x7F) {
        ControlByte(b, 0);
        return 1;
    }
    if (b < 0x80) {
        EmitKey(TermKey::Char, b, 0, false);
        return 1;
    }
    char32_t cp = 0;
    size_t n = DecodeUtf8(s, &cp);
    // An incomplete UTF-8 sequence waits for more bytes; at the timeout, the whole buffer is taken
    // as one U+FFFD key.
    if (n == 0) {
        if (!timeout) return 0;
        EmitKey(TermKey::Char, 0xFFFD, 0, false);
        return s.size();
    }
    // A stray continuation byte carries nothing; a broken sequence was still a key press.
    if (!(cp == 0xFFFD && b >= 0x80 && b < 0xC0)) EmitKey(TermKey::Char, cp, 0, false);
    return n;
}

// The terminal's erase byte is tested before 0x08 and 0x7F, so it is plain Backspace and the other
// of the two is Ctrl-Backspace. With erase_ at 0x7F, byte 0x08 gives Backspace with Ctrl, whose
// BIOS ASCII is 0x7F.
void KeyDecoder::ControlByte(uint8_t b, uint8_t extraMods) {
    const bool alt = extraMods & kModAlt;
    if (b == 0x0D) return EmitKey(TermKey::Enter, 0, extraMods, alt);
    if (b == 0x09) return EmitKey(TermKey::Tab, 0, extraMods, alt);
    if (b == 0x0A) return EmitKey(TermKey::Enter, 0, extraMods | kModCtrl, true);
    if (b == erase_) return EmitKey(TermKey::Backspace, 0, extraMods, alt);
    if (b == 0x08 || b == 0x7F) return EmitKey(TermKey::Backspace, 0, extraMods | kModCtrl, true);
    if (alt) return;  // Alt+Ctrl+letter has no BIOS code
    // The remaining bytes become Ctrl with a character: 0x03 is Ctrl-c, 0x00 is Ctrl-@ and 0x1F is
    // Ctrl-_.
    char32_t c;
    if (b == 0) c = '@';
    else if (b <= 26) c = 'a' + b - 1;
    else if (b == 0x1C) c = '\\';
    else if (b == 0x1D) c = ']';
    else if (b == 0x1E) c = '^';
    else c = '_';
    EmitKey(TermKey::Char, c, kModCtrl, true);
}

// A lone ESC waits for the next byte and becomes the Esc key at the timeout. ESC followed by a
// character is that character with Alt, plus Shift for ASCII capitals.
size_t KeyDecoder::ParseEscape(std::string_view s, bool timeout) {
    if (s.size() < 2) {
        if (!timeout) return 0;
        EmitKey(TermKey::Esc, 0, 0, false);
        return 1;
    }
    const auto c = static_cast<uint8_t>(s[1]);
    if (c == '[') return ParseCsi(s, 2, false, timeout);
    if (c == 'O') return ParseSs3(s, 2, false, timeout);
    if (c == kEsc) {
        // ESC ESC [ ... is Alt with a sequence (rxvt); otherwise two Esc keys.
        if (s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
            if (s.size() == 3 && !timeout) return 0;
            size_t n = s[2] == '[' ? ParseCsi(s.substr(1), 2, true, false) : ParseSs3(s.substr(1), 2, true, false);
            if (n > 0) return n + 1;
            if (!timeout) return 0;
        } else if (s.size() == 2 && !timeout) {
            return 0;
        }
        EmitKey(TermKey::Esc, 0, 0, false);
        return 1;
    }
    if (c < 0x20 || c == 0x7F) {
        ControlByte(c, kModAlt);
        return 2;
    }
    if (c < 0x80) {
        const uint8_t shift = (c >= 'A' && c <= 'Z') ? kModShift : 0;
        EmitKey(TermKey::Char, c, kModAlt | shift, true);
        return 2;
    }
    char32_t cp = 0;
    size_t n = DecodeUtf8(s.substr(1), &cp);
    // An unfinished UTF-8 character after ESC waits for more bytes, or at the timeout is dropped
    // along with the rest of the buffer.
    if (n == 0) return timeout ? s.size() : 0;
    EmitKey(TermKey::Char, cp, kModAlt, true);
    return 1 + n;
}

// Reads ESC [ as an optional marker byte ('<' to '?'), parameter bytes 0x30 to 0x3F, intermediate
// bytes 0x20 to 0x2F and a final byte 0x40 to 0x7E, then dispatches on the marker and the final
// byte. alt is set when an extra ESC came first.
size_t KeyDecoder::ParseCsi(std::string_view s, size_t start, bool alt, bool timeout) {
    const uint8_t altMod = alt ? kModAlt : 0;
    if (s.size() <= start) {
        if (!timeout) return 0;
        if (!alt) EmitKey(TermKey::Char, '[', kModAlt, true);  // ESC [ alone is Alt-[
        return s.size();
    }
    // Linux console F1..F5: ESC [ [ A..E
    if (s[start] == '[') {
        if (s.size() <= start + 1) return timeout ? s.size() : 0;
        // Letters outside A to E are consumed without producing a key.
        const char f = s[start + 1];
        if (f >= 'A' && f <= 'E') EmitKey(FunctionKey(f - 'A' + 1), 0, altMod, alt);
        return start + 2;
    }
    // X10 mouse report: ESC [ M and three raw bytes. Never asked for; skipped whole.
    if (s[start] == 'M') {
        if (s.size() < start + 4) return timeout ? s.size() : 0;
        return start + 4;
    }
    size_t i = start;
    char marker = 0;
    if (s[i] >= '<' && s[i] <= '?') marker = s[i++];
    const size_t paramStart = i;
    while (i < s.size() && static_cast<uint8_t>(s[i]) >= 0x30 && static_cast<uint8_t>(s[i]) <= 0x3F) ++i;
    const size_t paramEnd = i;
    // rxvt ends Shift+key with '$', which is an intermediate byte elsewhere.
    bool rxvtDollar = i < s.size() && s[i] == '$' && paramEnd > paramStart && marker == 0;
    size_t interStart = i;
    if (!rxvtDollar)
        while (i < s.size() && static_cast<uint8_t>(s[i]) >= 0x20 && static_cast<uint8_t>(s[i]) <= 0x2F) ++i;
    // A sequence still open after 64 bytes is thrown away whole instead of being held.
    if (i >= s.size()) {
        if (i > kMaxSequence) return s.size();
        return timeout ? s.size() : 0;
    }
    const auto final = static_cast<uint8_t>(s[i]);
    // The offending byte is left in place and parsed next as ordinary input.
    if (!rxvtDollar && (final < 0x40 || final > 0x7E)) return i;  // broken: drop what came so far
    const size_t len = i + 1;
    if (i > interStart && !rxvtDollar) return len;  // intermediates: nothing a keyboard sends

    const Params p = ParseParams(s.substr(paramStart, paramEnd - paramStart));
    // SGR mouse report: button;column;row, ending in 'm' on release.
    if (marker == '<') {
        if (final == 'M' || final == 'm') Mouse(p.Get(0, 0, 0), p.Get(1, 0, 1), p.Get(2, 0, 1), final == 'm');
        return len;
    }
    if (marker == '?') {
        // CSI ? flags u answers a kitty keyboard query, and its arrival turns kitty_ on; no code
        // shown here turns it off.
        if (final == 'u') {
            kitty_ = true;
            TermEvent e;
            e.type = TermEvent::Type::KittyReply;
            out_.push_back(e);
        }
        return len;
    }
    if (marker) return len;

    // The second field holds the modifiers, with kitty's event type as its second sub-parameter
    // and 3 meaning release. Any sub-parameter in that field marks the terminal as kitty.
    const int modField = p.Get(1, 0, 1);
    const int eventType = p.Get(1, 1, 1);
    if (p.Count() >= 2 && p.f[1].size() >= 2) kitty_ = true;
    if (final == 'u') {
        KittyKey(p.Get(0, 0, 0), p.Get(0, 1, -1), modField, eventType, alt);
        return len;
    }
    if (final == '~' && p.Get(0, 0, 0) == 27) {  // xterm modifyOtherKeys: CSI 27 ; mods ; code ~
        KittyKey(p.Get(2, 0, 0), -1, modField, 1, alt);
        return len;
    }
    if (final == 'I' && p.Count() == 0) {
        out_.push_back(TermEvent{TermEvent::Type::FocusIn});
        return len;
    }
    if (final == 'O' && p.Count() == 0) {
        ReleaseModifiers();
        out_.push_back(TermEvent{TermEvent::Type::FocusOut});
        return len;
    }
    // Lock state is tracked only once kitty_ is on, and a key without a modifier field clears both
    // locks.
    if (kitty_) SetLocks(p.Count() >= 2 ? modField : 1);
    if (eventType == 3) {  // key release
        if (kitty_) ReconcileHeld(ModsFromField(modField));
        return len;
    }
    // Example: ESC [ 25 ~ finds 25, which is F3 with Shift, and the BIOS code is 0x56. rxvt's ESC
    // [ 23 $ is F11 with Shift. An unknown number emits nothing.
    if (final == '~' || final == '^' || final == '@' || rxvtDollar) {
        const int n = p.Get(0, 0, 0);
        for (const TildeKey& t : kTildeKeys) {
            if (t.number != n) continue;
            uint8_t mods = static_cast<uint8_t>(t.mods | ModsFromField(modField) | altMod);
            if (final == '^') mods |= kModCtrl;
            if (final == '@') mods |= kModCtrl | kModShift;
            if (rxvtDollar) mods |= kModShift;
            if (kitty_) ReconcileHeld(ModsFromField(modField));
            // modsKnown is true when the sequence said anything about modifiers: a modifier field,
            // an implied modifier, an rxvt final byte or an ESC prefix.
            EmitKey(t.key, 0, mods, p.Count() >= 2 || t.mods || final != '~' || alt);
            break;
        }
        return len;
    }
    // A cursor position report (row;col R) looks like F3 with modifiers; only 1;mods is a key.
    if (final == 'R' && p.Count() >= 2 && p.Get(0, 0, 1) != 1) return len;
    for (const FinalKey& k : kCsiKeys) {
        if (k.final != static_cast<char>(final)) continue;
        const uint8_t mods = static_cast<uint8_t>(k.mods | ModsFromField(modField) | altMod);
        if (kitty_) ReconcileHeld(ModsFromField(modField));
        EmitKey(k.key, k.cp, mods, p.Count() >= 2 || k.mods || alt);
        break;
    }
    return len;
}

// Reads ESC O, optional digits and semicolons, and a final character, which is looked up in
// kSs3Keys.
size_t KeyDecoder::ParseSs3(std::string_view s, size_t start, bool alt, bool timeout) {
    if (s.size() <= start) {
        if (!timeout) return 0;
        if (!alt) EmitKey(TermKey::Char, 'O', kModAlt | kModShift, true);  // ESC O alone is Alt-O
        return s.size();
    }
    size_t i = start;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    // Unfinished sequences wait for more bytes, except at the timeout or beyond 64 bytes, when the
    // rest of the buffer is dropped.
    if (i >= s.size()) return timeout || i > kMaxSequence ? s.size() : 0;
    const char final = s[i];
    const Params p = ParseParams(s.substr(start, i - start));
    // Old xterm puts the modifier field alone (ESC O 2 P); newer ones send ESC O 1;2 P.
    const int modField = p.Count() ? p.Get(p.Count() - 1, 0, 1) : 1;
    for (const FinalKey& k : kSs3Keys) {
        if (k.final != final) continue;
        const uint8_t mods = static_cast<uint8_t>(k.mods | ModsFromField(modField) | (alt ? kModAlt : 0));
        EmitKey(k.key, k.cp, mods, p.Count() > 0 || k.mods || alt);
        break;
    }
    return i + 1;
}

// Bits 64 and 128 of the modifier value are Caps Lock and Num Lock: field 65 gives Caps Lock
// alone, and a field of 1 or less clears both.
void KeyDecoder::SetLocks(int modField) {
    const int m = modField < 1 ? 0 : modField - 1;
    locks_ = static_cast<uint8_t>(((m & 64) ? kCapsLock : 0) | ((m & 128) ? kNumLock : 0));
}

void KeyDecoder::ReconcileHeld(uint8_t mods) {
    // A key event's modifier field is the truth about what is held; it mends
    // presses or releases the terminal did not report (focus changes and the like).
    const uint8_t before = HeldShiftFlags();
    // A Shift with neither side held is credited to the left Shift, while Ctrl and Alt simply
    // follow the report. A Modifiers event is emitted only if the flags changed.
    if (!(mods & kModShift)) held_ &= static_cast<uint8_t>(~(kLeftShift | kRightShift));
    else if (!(held_ & (kLeftShift | kRightShift))) held_ |= kLeftShift;
    if (!(mods & kModCtrl)) held_ &= static_cast<uint8_t>(~kCtrlFlag);
    else held_ |= kCtrlFlag;
    if (!(mods & kModAlt)) held_ &= static_cast<uint8_t>(~kAltFlag);
    else held_ |= kAltFlag;
    EmitHeldIfChanged(before);
}

// Handles a kitty key code, and also the codes of modifyOtherKeys sequences. Modifier keys only
// set or clear their held_ flag, and releases of other keys only reconcile state. Presses go
// through the table, the function-key and keypad ranges, and finally become characters.
void KeyDecoder::KittyKey(int code, int shifted, int modField, int eventType, bool alt) {
    const uint8_t mods = static_cast<uint8_t>(ModsFromField(modField) | (alt ? kModAlt : 0));
    if (code >= kKittyLeftShift && code <= kKittyIsoLevel5) {
        kitty_ = true;
        SetLocks(modField);
        const uint8_t before = HeldShiftFlags();
        if (uint8_t flag = KittyModifierFlag(code)) {
            if (eventType == 3) held_ &= static_cast<uint8_t>(~flag);
            else held_ |= flag;
        }
        EmitHeldIfChanged(before);
        return;
    }
    SetLocks(modField);
    if (kitty_) ReconcileHeld(ModsFromField(modField));
    if (eventType == 3) return;  // release of an ordinary key

    for (const KittyKeyEntry& k : kKittyKeys) {
        if (k.code == code) return EmitKey(k.key, k.cp, mods, true);
    }
    if (code >= kKittyF13 && code <= kKittyF35) {
        // Only F13 to F24 become keys: 57378 gives 57378 - 57376 + 13 = 15, which is F15. Codes
        // for F25 and above are dropped.
        if (code - kKittyF13 + 13 <= 24) EmitKey(FunctionKey(code - kKittyF13 + 13), 0, mods, true);
        return;
    }
    if (code >= kKittyKp0 && code < kKittyKp0 + 10) {
        return EmitKey(TermKey::KpDigit, static_cast<char32_t>('0' + code - kKittyKp0), mods, true);
    }
    if (code >= kKittyPuaFirst && code <= kKittyPuaLast) return;  // media, lock and other keys
    if (code <= 0 || code > 0x10FFFF) return;

    char32_t cp = static_cast<char32_t>(code);
    // With Shift, the terminal's shifted code is used when it was sent; otherwise the US-layout
    // guess applies, so code 'a' with Shift and no shifted value gives 'A'.
    if (mods & kModShift) cp = shifted > 0 ? static_cast<char32_t>(shifted) : UsShifted(cp);
    // With every key reported as a sequence, Caps Lock has to be applied here.
    if ((locks_ & kCapsLock) && !(mods & (kModCtrl | kModAlt))) {
        // Caps Lock uppercases letters, and with Shift it turns the already shifted capital back
        // to lower case, so Shift+a under Caps Lock gives 'a'.
        if (cp >= 'a' && cp <= 'z') cp = cp - 'a' + 'A';
        else if (cp >= 'A' && cp <= 'Z' && (mods & kModShift)) cp = cp - 'A' + 'a';
    }
    if (cp < 0x20) {
        // Some terminals put the control character itself in the code field.
        if (cp == 0x0D) return EmitKey(TermKey::Enter, 0, mods, true);
        if (cp == 0x09) return EmitKey(TermKey::Tab, 0, mods, true);
        if (cp == 0x1B) return EmitKey(TermKey::Esc, 0, mods, true);
        // Any other control code makes no key.
        return;
    }
    EmitKey(TermKey::Char, cp, mods, true);
}

// Decodes an SGR button field: bit 128 marks extra buttons, 64 the wheel and 32 motion, and the
// low two bits pick left, middle, right or none. Coordinates below 1 are raised to 1.
void KeyDecoder::Mouse(int b, int x, int y, bool release) {
    x = std::max(x, 1);
    y = std::max(y, 1);
    if (b & 128) return;  // buttons 8 and up
    if (b & 64) {
        // The wheel has no place in the DOS mouse; it moves like the arrow keys.
        if (!release && (b & 3) < 2) EmitKey((b & 3) == 0 ? TermKey::Up : TermKey::Down, 0, 0, false);
        return;
    }
    // Button index 3 maps to no bit: a move with it clears the held buttons, and a release with it
    // leaves them as they are.
    static constexpr uint8_t kBits[] = {kMouseLeft, kMouseMiddle, kMouseRight, 0};
    const uint8_t bit = kBits[b & 3];
    TermEvent e;
    e.type = TermEvent::Type::Mouse;
    e.mouse.col = x;
    e.mouse.row = y;
    if (b & 32) {
        if (!bit) mouseButtons_ = 0;
        e.mouse.kind = MouseEvent::Kind::Move;
    } else if (release) {
        mouseButtons_ &= static_cast<uint8_t>(~bit);
        e.mouse.kind = MouseEvent::Kind::Release;
        e.mouse.changed = bit;
    } else {
        if (!bit) return;
        mouseButtons_ |= bit;
        e.mouse.kind = MouseEvent::Kind::Press;
        e.mouse.changed = bit;
    }
    e.mouse.buttons = mouseButtons_;
    out_.push_back(e);
}

}  // namespace wyn
