// The rewrite of a description file as a stream: bytes go in in pieces of any
// size, the new file's bytes come out, and no more than a few bytes of a line
// are ever held, however long the line or the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace wyn {

// Receives the new file's bytes as they are ready.
using ByteSink = std::function<void(std::string_view bytes)>;

// Drops every line whose name (the text before its first blank, in capitals) is
// key (or one of keys); the other lines come out with blanks at both ends removed and CR LF
// endings, empty ones left out. Line ends: CR LF, LF or CR (a pair split between
// pieces is still one). A Ctrl-Z that ends the file must be taken off by the reader.
class DescriptionLineFilter {
public:
    DescriptionLineFilter(std::string key, ByteSink out);
    DescriptionLineFilter(const std::unordered_set<std::string>& keys, ByteSink out);
    void Feed(std::string_view bytes);
    void Finish();  // the last line when it has no ending
    // Whether a line for a key went by.
    bool Dropped() const { return dropped_; }

private:
    enum class Line : unsigned char { Name, Keep, Drop };
    void Byte(char c);
    void EndLine();
    void KeepHead();
    void KeepByte(char c);

    std::unordered_set<std::string> keys_;  // never holds "": a line that starts with a blank names no file
    size_t longest_ = 0;
    ByteSink out_;
    Line state_ = Line::Name;
    std::string head_;       // the line's start while its name is not known yet (longest key + 1 at most)
    size_t blanks_ = 0;      // blanks after kept text, written only when more text follows
    bool started_ = false;   // the line has written text
    bool lastCr_ = false;
    bool dropped_ = false;
};

// Passes the bytes on as they are and ends the last line (CR LF) when it has no
// ending, so that a line can follow. A Ctrl-Z that ends the file must be taken off by the reader.
class EndedLinesCopy {
public:
    explicit EndedLinesCopy(ByteSink out) : out_(std::move(out)) {}
    void Feed(std::string_view bytes);
    void Finish();

private:
    ByteSink out_;
    char last_ = '\n';  // nothing, or a line that has ended
};

}  // namespace wyn
