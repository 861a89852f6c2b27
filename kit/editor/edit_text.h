// The text the editor holds: the file's bytes split into lines, each line with
// the line end it had on disk, so a file is written back exactly as it came
// unless the user changed it. Every change goes through one primitive, Replace,
// which the undo history and the block marks build on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wyn {

enum class LineEnd : uint8_t { None, Lf, CrLf, Cr };

std::string_view LineEndBytes(LineEnd e);

// A place in the text: line (0-based) and byte offset within the line (0..length).
struct TextPos {
    int64_t line = 0;
    size_t col = 0;
    auto operator<=>(const TextPos&) const = default;
};

// Text taken out of or put into the lines: parts[i] is followed by ends[i];
// the last part has no end of its own. One part and no end is text within a line.
struct TextPiece {
    std::vector<std::string> parts{std::string()};
    std::vector<LineEnd> ends;

    static TextPiece Plain(std::string_view s) {
        TextPiece p;
        p.parts[0] = std::string(s);
        return p;
    }
    bool Empty() const { return ends.empty() && parts[0].empty(); }
    size_t Bytes() const;
};

class EditText {
public:
    EditText() { lines_.emplace_back(); }

    // Splits file bytes into lines: CR LF, LF and a lone CR end a line; one Ctrl-Z at
    // the very end is kept apart (and written back) rather than shown. The lines stay
    // views into the bytes until they are changed, so a large file loads at the speed
    // of one pass over it.
    void Assign(std::string_view bytes);
    // The same, taking over a buffer of size bytes (a whole file as it was read).
    void Assign(std::unique_ptr<char[]> buffer, size_t size);
    // How many lines Assign would make of bytes, counted without making them.
    static int64_t LinesIn(std::string_view bytes);
    // The bytes to write back.
    std::string Serialize() const;
    // The same bytes as consecutive pieces, pointing into the text (valid until it
    // changes): lines that were never changed are written straight from the bytes
    // they were loaded from, in runs as long as they stay untouched.
    std::vector<std::string_view> Pieces() const;
    size_t SerializedSize() const { return size_; }

    int64_t LineCount() const { return static_cast<int64_t>(lines_.size()); }
    // The lines of the file, as the status row counts them: the empty line after
    // the text's last line end is only where the cursor can go, not a line.
    int64_t FileLines() const { return FileLinesOf(LineCount(), lines_.back().Text().empty()); }
    // The bytes and file lines the text would have with piece in place of the text
    // between a and b (a <= b), worked out without making the change.
    size_t SizeAfter(TextPos a, TextPos b, const TextPiece& piece) const;
    int64_t FileLinesAfter(TextPos a, TextPos b, const TextPiece& piece) const;
    std::string_view Text(int64_t line) const { return lines_[static_cast<size_t>(line)].Text(); }
    LineEnd End(int64_t line) const { return lines_[static_cast<size_t>(line)].end; }
    size_t Length(int64_t line) const { return Text(line).size(); }
    TextPos EndPos() const { return {LineCount() - 1, lines_.back().Text().size()}; }
    // The line end new lines get: the file's own first one, else LF.
    LineEnd DefaultEnd() const { return defaultEnd_; }
    bool EofMark() const { return eofMark_; }

    // The text between a and b (a <= b).
    TextPiece Extract(TextPos a, TextPos b) const;
    // Puts piece in place of the text between a and b; returns where the inserted text ends.
    TextPos Replace(TextPos a, TextPos b, const TextPiece& piece);

    // A place moved to where it stays valid (line and column clamped).
    TextPos Clamp(TextPos p) const;

private:
    static int64_t FileLinesOf(int64_t lines, bool lastEmpty) { return lines > 1 && lastEmpty ? lines - 1 : lines; }
    // The bytes between a and b (a <= b), line ends included.
    size_t BytesBetween(TextPos a, TextPos b) const;

    // A line is a piece of the loaded bytes until it is changed, then a string of its
    // own. Kept to 16 bytes: a large file has a great many of them.
    class Line {
    public:
        LineEnd end = LineEnd::None;

        Line() = default;
        Line(const char* d, size_t n, LineEnd e) : end(e), size_(static_cast<uint32_t>(n)), data_(d) {}
        Line(Line&& o) noexcept : end(o.end), owned_(o.owned_), size_(o.size_), data_(o.data_) { o.owned_ = false; }
        Line& operator=(Line&& o) noexcept {
            if (this != &o) {
                Release();
                end = o.end;
                owned_ = o.owned_;
                size_ = o.size_;
                data_ = o.data_;
                o.owned_ = false;
            }
            return *this;
        }
        ~Line() { Release(); }

        bool Changed() const { return owned_; }
        // For an unchanged line: its loaded bytes with the line end that followed them.
        std::string_view LoadedWithEnd() const { return std::string_view(data_, size_ + LineEndBytes(end).size()); }
        std::string_view Text() const { return owned_ ? std::string_view(*Owned()) : std::string_view(data_, size_); }
        std::string& Edit() {
            if (!owned_) {
                data_ = reinterpret_cast<const char*>(new std::string(data_ ? data_ : "", size_));
                owned_ = true;
            }
            return *Owned();
        }

    private:
        std::string* Owned() const { return reinterpret_cast<std::string*>(const_cast<char*>(data_)); }
        void Release() {
            if (owned_) delete Owned();
            owned_ = false;
        }
        bool owned_ = false;
        uint32_t size_ = 0;           // of the loaded piece (lines of a loaded file stay below 4 GiB)
        const char* data_ = nullptr;  // the loaded piece, or the line's own std::string when owned_
    };
    std::unique_ptr<char[]> loaded_;  // the bytes unchanged lines point into
    size_t loadedSize_ = 0;
    size_t size_ = 0;  // what Serialize would give, kept as the text changes
    std::vector<Line> lines_;
    LineEnd defaultEnd_ = LineEnd::Lf;
    bool eofMark_ = false;
};

// Where a place ends up after the text between a and b was replaced by text
// ending at newEnd: places before a stay, places inside the old text go to a,
// places after it move with the text that follows.
TextPos MovedPos(TextPos p, TextPos a, TextPos b, TextPos newEnd);

}  // namespace wyn
