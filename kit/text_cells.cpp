#include "kit/text_cells.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/unicode_width.h"

namespace wyn {

namespace {

// The valid UTF-8 sequence at the front of s: its length, 0 when the bytes
// there are not one. *cut tells a sequence that only runs past the end of s.
size_t ValidSequence(std::string_view s, char32_t* cp, bool* cut) {
    *cut = false;
    const size_t n = DecodeUtf8(s, cp);
    if (n == 0) {
        *cut = true;
        return 0;
    }
    // U+FFFD is what a malformed sequence decodes to, unless it was written as itself.
    if (*cp == 0xFFFD && s.substr(0, 3) != "\xEF\xBF\xBD") return 0;
    return n;
}

// Characters of no width that are not drawn at all: the byte-order mark (the
// zero-width no-break space), the zero-width space and joiners, the direction
// marks and embeddings, the word joiner and the invisible operators. Sent to a
// terminal they could join or reorder the cells around them.
bool IsInvisibleFormat(char32_t cp) {
    return cp == 0xFEFF || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0x061C || cp == 0x180E;
}

enum class Scan { Ascii, Utf8, Invalid };

Scan ScanUtf8(std::string_view bytes, bool complete) {
    Scan seen = Scan::Ascii;
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        bool cut = false;
        const size_t n = ValidSequence(bytes.substr(i), &cp, &cut);
        if (n == 0) return cut && !complete ? seen : Scan::Invalid;
        seen = Scan::Utf8;
        i += n;
    }
    return seen;
}

}  // namespace

TextEncoding DetectEncoding(std::string_view bytes, bool complete) {
    return ScanUtf8(bytes, complete) == Scan::Utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

TextEncoding DetectEncoding(const std::vector<std::string>& lines) {
    bool multiByte = false;
    for (const std::string& line : lines) {
        const Scan s = ScanUtf8(line, false);
        if (s == Scan::Invalid) return TextEncoding::Cp437;
        multiByte = multiByte || s == Scan::Utf8;
    }
    return multiByte ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

std::vector<TextCell> DecodeCells(std::string_view line, TextEncoding enc) {
    std::vector<TextCell> cells;
    cells.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        const auto b = static_cast<uint8_t>(line[i]);
        char32_t cp = 0;
        bool cut = false;
        const size_t n = enc == TextEncoding::Utf8 && b >= 0x80 ? ValidSequence(line.substr(i), &cp, &cut) : 0;
        const auto at = static_cast<uint32_t>(i);
        if (n == 0) {
            cells.push_back(TextCell{b, 0, at, 1});
            ++i;
            continue;
        }
        i += n;
        const int width = UnicodeWidth(cp);
        if (width == 0 && !cells.empty()) {
            TextCell& base = cells.back().uc != kWideTail ? cells.back() : cells[cells.size() - 2];
            base.len += static_cast<uint32_t>(n);
            if (!IsInvisibleFormat(cp))
                for (char32_t& m : base.marks)
                    if (m == 0) {
                        m = cp;
                        break;
                    }
        } else if (width == 0 && IsInvisibleFormat(cp)) {
            // Nothing to draw and nothing before it to join (a byte-order mark at the start).
        } else if (width == 0) {
            // A mark with nothing before it is drawn over a blank.
            cells.push_back(TextCell{' ', 0, at, static_cast<uint32_t>(n), {cp, 0}});
        } else {
            cells.push_back(TextCell{UnicodeToCp437(cp), width > 0 ? cp : 0, at, static_cast<uint32_t>(n)});
            if (width == 2) cells.push_back(TextCell{' ', kWideTail, at, 0});
        }
    }
    return cells;
}

std::string ExpandTabsIn(std::string_view line, unsigned tabSize, TextEncoding enc, size_t maxCells) {
    if (tabSize == 0) tabSize = 1;
    std::string out;
    out.reserve(line.size());
    if (enc == TextEncoding::Cp437) {
        for (char c : line) {
            if (c == '\t') {
                const size_t p = out.size() + 1;  // the column of the TAB
                out += ' ';
                if (p % tabSize) out.append(tabSize - p % tabSize, ' ');
            } else {
                out += c;
            }
            if (out.size() >= maxCells) break;
        }
        if (out.size() > maxCells) out.resize(maxCells);
        return out;
    }
    const std::vector<TextCell> cells = DecodeCells(line, enc);
    size_t column = 0;  // cells so far
    for (size_t k = 0; k < cells.size() && column < maxCells; ++k) {
        const TextCell& c = cells[k];
        if (c.len == 1 && line[c.at] == '\t') {
            const size_t p = column + 1;
            size_t blanks = 1 + (p % tabSize ? tabSize - p % tabSize : 0);
            blanks = std::min(blanks, maxCells - column);
            out.append(blanks, ' ');
            column += blanks;
            continue;
        }
        // A wide character that would end past the last cell is left out.
        if (k + 1 < cells.size() && cells[k + 1].uc == kWideTail && column + 2 > maxCells) break;
        out.append(line.substr(c.at, c.len));
        ++column;
    }
    return out;
}

void WriteCells(VideoModel& v, int col, int row, const std::vector<TextCell>& cells, size_t from, size_t width,
                uint8_t attr) {
    for (size_t k = 0; k < width; ++k) {
        const size_t i = from + k;
        const int at = col + static_cast<int>(k);
        if (i >= cells.size() || cells[i].uc == kWideTail) {
            v.Put(at, row, Cell{' ', attr});
            continue;
        }
        const TextCell& c = cells[i];
        const bool wide = c.uc && i + 1 < cells.size() && cells[i + 1].uc == kWideTail;
        if (wide && k + 1 == width) {
            v.Put(at, row, Cell{' ', attr});
            continue;
        }
        v.Put(at, row, Cell{c.ch, attr, c.uc, c.marks});
        if (wide) {
            v.Put(at + 1, row, Cell{' ', attr, kWideTail});
            ++k;
        }
    }
}

void WriteCellsFitted(VideoModel& v, int col, int row, const std::vector<TextCell>& cells, size_t width,
                      uint8_t attr) {
    if (width == 0) return;
    if (cells.size() <= width) return WriteCells(v, col, row, cells, 0, width, attr);
    WriteCells(v, col, row, cells, 0, width - 1, attr);
    v.Put(col + static_cast<int>(width) - 1, row, Cell{0xAF, attr});  // »
}

std::string FitPathCells(std::string_view path, size_t cells) {
    const std::vector<TextCell> c = DecodeCells(path, TextEncoding::Utf8);
    if (c.size() <= cells) return std::string(path);
    constexpr size_t kKept = 3;  // "C:\"
    if (cells < kKept + 2) {  // no room for the cut: as much of the beginning as fits
        size_t end = 0;
        for (size_t i = 0; i < cells && i < c.size(); ++i)
            if (c[i].len != 0) end = c[i].at + c[i].len;
        // A wide character whose right half did not fit is left out.
        if (cells > 0 && c[cells - 1].len != 0 && cells < c.size() && c[cells].len == 0) end = c[cells - 1].at;
        return std::string(path.substr(0, end));
    }
    std::string out(path.substr(0, c[kKept].len == 0 ? c[kKept - 1].at : c[kKept].at));
    out += "\xE2\x80\xA6";  // …
    size_t from = c.size() - (cells - kKept - 1);
    while (from < c.size() && c[from].len == 0) {  // the right half of a wide character the cut took
        out += ' ';
        ++from;
    }
    if (from < c.size()) out += path.substr(c[from].at);
    return out;
}

std::string FitTextCells(std::string_view text, size_t cells) {
    const std::vector<TextCell> c = DecodeCells(text, TextEncoding::Utf8);
    if (c.size() <= cells) return std::string(text);
    if (cells == 0) return {};
    size_t keep = cells - 1;
    if (keep > 0 && c[keep].len == 0) --keep;  // a wide character the mark would halve
    return std::string(text.substr(0, c[keep].at)) + "\xC2\xBB";  // »
}

size_t CellWidth(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return text.size();
    return DecodeCells(text, TextEncoding::Utf8).size();
}

void WriteTextCells(VideoModel& v, int col, int row, std::string_view text, bool utf8, size_t width, uint8_t attr) {
    WriteCells(v, col, row, DecodeCells(text, utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437), 0, width, attr);
}

std::string_view WithoutCutSequence(std::string_view line) {
    for (size_t k = 1; k <= 3 && k <= line.size(); ++k) {
        const auto b = static_cast<uint8_t>(line[line.size() - k]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
        char32_t cp = 0;
        // DecodeUtf8 gives 0 only for a sequence that runs past the end.
        if (b >= 0xC2 && DecodeUtf8(line.substr(line.size() - k), &cp) == 0) return line.substr(0, line.size() - k);
        return line;
    }
    return line;
}

TextChar CharAt(std::string_view text, size_t pos, TextEncoding enc) {
    if (pos >= text.size()) return TextChar{' ', 0, 1, 0};
    const auto b = static_cast<uint8_t>(text[pos]);
    if (enc == TextEncoding::Cp437 || b < 0x80) return TextChar{b, 0, 1, 1};
    char32_t cp = 0;
    bool cut = false;
    const size_t n = ValidSequence(text.substr(pos), &cp, &cut);
    if (n == 0) return TextChar{b, 0, 1, 1};
    const int width = UnicodeWidth(cp);
    if (width <= 0) return TextChar{UnicodeToCp437(cp), 0, 1, n};
    return TextChar{UnicodeToCp437(cp), cp, width, n};
}

size_t PrevCharStart(std::string_view text, size_t pos, TextEncoding enc) {
    if (pos == 0) return 0;
    if (enc == TextEncoding::Utf8)
        for (size_t k = 2; k <= 4 && k <= pos; ++k) {
            const auto b = static_cast<uint8_t>(text[pos - k + 1]);
            if ((b & 0xC0) != 0x80) break;  // no continuation byte: no longer sequence ends at pos
            if (CharAt(text, pos - k, enc).len == k) return pos - k;
        }
    return pos - 1;
}

std::optional<std::string> SearchBytes(std::string_view typed, TextEncoding enc) {
    if (enc == TextEncoding::Utf8) return std::string(typed);
    std::string out;
    while (!typed.empty()) {
        char32_t cp = 0;
        size_t n = DecodeUtf8(typed, &cp);
        if (n == 0) n = typed.size();
        const uint8_t b = UnicodeToCp437(cp);
        if (b == '?' && cp != '?') return std::nullopt;
        out += static_cast<char>(b);
        typed.remove_prefix(n);
    }
    return out;
}

std::string TypedBytes(std::string_view typed, TextEncoding enc) {
    return enc == TextEncoding::Utf8 ? std::string(typed) : Utf8ToCp437(typed);
}

}  // namespace wyn
