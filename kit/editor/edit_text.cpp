/*
 * Implements the line store. Assign splits the loaded bytes into lines that point into one buffer,
 * and Serialize or Pieces give the bytes back. Replace is the only mutator: a line it touches
 * becomes an owned string, and size_ is updated through SizeAfter so SerializedSize never needs a
 * pass. Extract and Replace use the same TextPiece shape, so a change is undone by swapping the
 * removed piece back in. MovedPos carries positions such as block marks across a Replace.
 */
#include "kit/editor/edit_text.h"

#include <algorithm>
#include <cstring>

namespace wyn {

std::string_view LineEndBytes(LineEnd e) {
    switch (e) {
        case LineEnd::Lf: return "\n";
        case LineEnd::CrLf: return "\r\n";
        case LineEnd::Cr: return "\r";
        case LineEnd::None: break;
    }
    // None gives an empty view, so a last line without an end adds no bytes.
    return {};
}

// The size the piece would take in the file, each line end counted at its own width.
size_t TextPiece::Bytes() const {
    size_t n = 0;
    for (const std::string& p : parts) n += p.size();
    for (LineEnd e : ends) n += LineEndBytes(e).size();
    return n;
}

void EditText::Assign(std::string_view bytes) {
    auto copy = std::make_unique_for_overwrite<char[]>(bytes.size() + 1);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    Assign(std::move(copy), bytes.size());
}

void EditText::Assign(std::unique_ptr<char[]> buffer, size_t size) {
    lines_.clear();
    loaded_ = std::move(buffer);
    loadedSize_ = size;
    size_ = size;  // the lines and the Ctrl-Z mark give back every byte
    std::string_view bytes(loaded_.get(), size);
    // Only a Ctrl-Z as the very last byte counts. It is cut from what gets split, but it stays in
    // size_ and Serialize writes it back.
    eofMark_ = !bytes.empty() && bytes.back() == '\x1A';
    if (eofMark_) bytes.remove_suffix(1);
    // A guess at the line count spares most regrowth without a pass of its own.
    lines_.reserve(bytes.size() / 32 + 2);
    bool firstEnd = true;
    // With no line end in the text, LF stays the default.
    defaultEnd_ = LineEnd::Lf;
    const char* const base = bytes.data();
    const size_t n = bytes.size();
    // A lone CR is rare: while none is ahead, lines end at LF alone.
    const char* nextCr = static_cast<const char*>(std::memchr(base, '\r', n));
    size_t at = 0;
    while (at < n) {
        const char* lf = static_cast<const char*>(std::memchr(base + at, '\n', n - at));
        const size_t lfAt = lf ? static_cast<size_t>(lf - base) : n;
        // Searches for a CR again only once the scan has passed the last one found, so the whole
        // loop stays one pass.
        if (nextCr && nextCr < base + at) nextCr = static_cast<const char*>(std::memchr(base + at, '\r', n - at));
        size_t stop;
        LineEnd end;
        if (nextCr && nextCr + 1 == lf) {
            // The common DOS line: CR LF found as one.
            stop = lfAt - 1;
            end = LineEnd::CrLf;
        } else if (nextCr && nextCr < base + lfAt) {
            // A CR ahead of the next LF ends the line there: for "a\rb\n" the line "a" ends with
            // Cr and the scan resumes at "b".
            stop = static_cast<size_t>(nextCr - base);
            end = (stop + 1 < n && bytes[stop + 1] == '\n') ? LineEnd::CrLf : LineEnd::Cr;
        } else if (lf) {
            stop = lfAt;
            end = LineEnd::Lf;
        } else {
            // A tail without a line end becomes the last line, with End None.
            lines_.emplace_back(base + at, n - at, LineEnd::None);
            break;
        }
        lines_.emplace_back(base + at, stop - at, end);
        if (firstEnd) {
            defaultEnd_ = end;
            firstEnd = false;
        }
        // Steps over the end's one or two bytes: for "ab\r\ncd", at goes from 0 to 4.
        at = stop + LineEndBytes(end).size();
    }
    // Text that ends with a line end has an empty last line after it.
    if (lines_.empty() || lines_.back().end != LineEnd::None) lines_.emplace_back();
}

int64_t EditText::LinesIn(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
    // Empty text is one empty line, as Assign makes it.
    if (bytes.empty()) return 1;
    int64_t lines = 1;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // Without any CR only LFs end lines, so memchr can hop from one LF to the next.
    if (!std::memchr(p, '\r', bytes.size())) {
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
            ++lines;
            ++p;
        }
        return lines;
    }
    // Counts each LF and each CR not followed by LF: "a\r\nb\rc" gives 1 + 1 + 1 = 3.
    for (; p < end; ++p)
        if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) ++lines;
    return lines;
}

size_t EditText::BytesBetween(TextPos a, TextPos b) const {
    if (a.line == b.line) return b.col - a.col;
    // The rest of a's line plus its end, then each whole line between with its end, then b.col
    // bytes of b's line.
    size_t n = Length(a.line) - a.col + LineEndBytes(End(a.line)).size() + b.col;
    for (int64_t l = a.line + 1; l < b.line; ++l) n += Length(l) + LineEndBytes(End(l)).size();
    return n;
}

size_t EditText::SizeAfter(TextPos a, TextPos b, const TextPiece& piece) const {
    // For example, with 100 bytes, replacing 5 of them by an 8-byte piece gives 103.
    return size_ - BytesBetween(a, b) + piece.Bytes();
}

int64_t EditText::FileLinesAfter(TextPos a, TextPos b, const TextPiece& piece) const {
    // The lines a.line+1 through b.line disappear, and each line end in the piece adds one.
    const int64_t lines = LineCount() - (b.line - a.line) + static_cast<int64_t>(piece.ends.size());
    const int64_t last = LineCount() - 1;
    if (b.line < last) return FileLinesOf(lines, Length(last) == 0);
    // The change reaches the last line, which then ends with what the piece ends with.
    const bool empty = piece.parts.back().empty() && b.col == Length(last) && (!piece.ends.empty() || a.col == 0);
    return FileLinesOf(lines, empty);
}

std::string EditText::Serialize() const {
    std::string out;
    // size_ counts every line, end and the Ctrl-Z mark, so this reserves the exact length.
    out.reserve(SerializedSize());
    for (const Line& l : lines_) {
        out += l.Text();
        out += LineEndBytes(l.end);
    }
    if (eofMark_) out += '\x1A';
    return out;
}

TextPos EditText::Clamp(TextPos p) const {
    p.line = std::clamp<int64_t>(p.line, 0, LineCount() - 1);
    p.col = std::min(p.col, Length(p.line));
    return p;
}

std::vector<std::string_view> EditText::Pieces() const {
    std::vector<std::string_view> out;
    for (const Line& l : lines_) {
        // A default-made line has null data and goes the other way, as changed lines do.
        if (!l.Changed() && l.Text().data()) {
            const std::string_view run = l.LoadedWithEnd();
            // Joins the run before it when the two lay side by side in the loaded bytes.
            const char* const begin = loaded_.get();
            // Only runs inside loaded_ may be joined. A line end literal or an owned string could
            // also happen to end just where run starts.
            const bool afterLoaded = !out.empty() && out.back().data() >= begin &&
                                     out.back().data() < begin + loadedSize_ &&
                                     out.back().data() + out.back().size() == run.data();
            if (afterLoaded)
                out.back() = std::string_view(out.back().data(), out.back().size() + run.size());
            else
                out.push_back(run);
            continue;
        }
        if (!l.Text().empty()) out.push_back(l.Text());
        if (l.end != LineEnd::None) out.push_back(LineEndBytes(l.end));
    }
    if (eofMark_) out.push_back("\x1A");
    return out;
}

// Builds the piece in the shape Replace takes, so putting it back over the replaced span restores
// the text.
TextPiece EditText::Extract(TextPos a, TextPos b) const {
    TextPiece piece;
    if (a.line == b.line) {
        piece.parts[0] = std::string(Text(a.line).substr(a.col, b.col - a.col));
        return piece;
    }
    piece.parts[0] = std::string(Text(a.line).substr(a.col));
    piece.ends.push_back(End(a.line));
    for (int64_t l = a.line + 1; l < b.line; ++l) {
        piece.parts.emplace_back(Text(l));
        piece.ends.push_back(End(l));
    }
    piece.parts.emplace_back(Text(b.line).substr(0, b.col));
    return piece;
}

TextPos EditText::Replace(TextPos a, TextPos b, const TextPiece& piece) {
    // The new size is taken from the lines as they stand before the change.
    size_ = SizeAfter(a, b, piece);
    // Within one line, the common case of typing, nothing but that line changes.
    if (a.line == b.line && piece.ends.empty()) {
        std::string& t = lines_[static_cast<size_t>(a.line)].Edit();
        t.replace(a.col, b.col - a.col, piece.parts[0]);
        // Typing "x" at column 4 returns column 5.
        return {a.line, a.col + piece.parts[0].size()};
    }
    // head views line a and is copied into fresh[0] before any line of lines_ is overwritten.
    const std::string_view head = Text(a.line).substr(0, a.col);
    const std::string tail(Text(b.line).substr(b.col));
    // b's remainder ends up on the last new line, so that line takes b's line end.
    const LineEnd lastEnd = End(b.line);
    std::vector<Line> fresh(piece.parts.size());
    for (size_t i = 0; i < piece.parts.size(); ++i) {
        std::string& t = fresh[i].Edit();
        if (i == 0) t = head;
        t += piece.parts[i];
        fresh[i].end = i < piece.ends.size() ? piece.ends[i] : lastEnd;
    }
    // Taken before the tail is appended, so it marks the end of the inserted text, not of the
    // line.
    const TextPos newEnd{a.line + static_cast<int64_t>(piece.parts.size()) - 1, fresh.back().Text().size()};
    fresh.back().Edit() += tail;
    const auto from = lines_.begin() + a.line;
    const auto to = lines_.begin() + b.line + 1;
    const auto common = static_cast<std::ptrdiff_t>(std::min<size_t>(fresh.size(), static_cast<size_t>(to - from)));
    std::move(fresh.begin(), fresh.begin() + common, from);
    if (static_cast<std::ptrdiff_t>(fresh.size()) > common)
        lines_.insert(from + common, std::make_move_iterator(fresh.begin() + common),
                      std::make_move_iterator(fresh.end()));
    else
        lines_.erase(from + common, to);
    return newEnd;
}

TextPos MovedPos(TextPos p, TextPos a, TextPos b, TextPos newEnd) {
    // Replacing (2,4)-(2,6) by text ending at (3,1) sends (2,9) to (3,4) and (5,0) to (6,0).
    if (p < a) return p;
    // Places strictly inside the old text collapse to a; b itself follows the text after it.
    if (p < b) return a;
    if (p.line == b.line) return {newEnd.line, newEnd.col + (p.col - b.col)};
    return {p.line + (newEnd.line - b.line), p.col};
}

}  // namespace wyn
