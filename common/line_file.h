// LineFile: a read-only text file with a sparse line index. One pass at opening
// counts the lines and notes where the first line after each block starts; any
// line is then reached by a seek to the nearest noted line and a short read.
//
// Lines end at CR LF, LF or CR (a CR LF pair is one ending) and keep at most
// 255 bytes (or as many as the options say); the rest of a longer line is skipped. A Ctrl-Z that is the
// last byte of a block (or of the file) is an end-of-file mark and is not part
// of the text; elsewhere it is an ordinary character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_source.h"

namespace wyn {

// Result codes beyond the DOS ones (DosCode): 0 success, 100 read past the end, 200 no buffer.
enum LineFileCode : int {
    kLineOk = 0,
    kLineEof = -1,
    kLineAborted = -2,     // indexing was abandoned at the user's request
    kLineNotRegular = -3,  // a FIFO, device or directory: there is no text to index
    kLineReadPastEnd = 100,
    kLineZeroBuffer = 200,
};

// The text of a LineFile result code, as messages show it.
std::string LineFileErrorText(int code);

struct LineIndexEntry {
    int64_t line = 1;    // number of a line
    int64_t offset = 0;  // where it starts in the file
};

struct LineFileOptions {
    // The block of the Ctrl-Z rule and the spacing of the index entries.
    size_t blockSize = 4096;
    // Bytes read at a time (rounded up to whole blocks).
    size_t readSize = 1 << 18;
    // Buffer plus index may not grow past this (lets tests run out of memory).
    size_t memoryLimit = SIZE_MAX;
    // Asked between reads while indexing; true abandons the opening.
    std::function<bool()> abortPoll;
    // Bytes kept of a line (at least 255). A viewer that shows 255 characters of
    // UTF-8 keeps more, and cuts them to what it shows itself.
    size_t lineBytes = 255;
};

class LineFile {
public:
    static constexpr size_t kMaxLine = 255;
    // Bytes that hold 255 characters of UTF-8 (four bytes at most each) with
    // combining marks over them: what the viewers keep of a line.
    static constexpr size_t kShownLineBytes = 2048;

    // Opens and indexes. nullptr when memory runs out (buffer or index) or the block size is
    // 255 or less; otherwise the file, whose Error() tells a read failure or an abort.
    static std::unique_ptr<LineFile> Open(std::unique_ptr<LineSource> source, std::string name,
                                          const LineFileOptions& options = {});
    // A file that could not be opened: only its name and error code.
    static std::unique_ptr<LineFile> Failed(std::string name, int error);

    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    const std::string& Name() const { return name_; }
    int Error() const { return error_; }
    void ClearError() { error_ = kLineOk; }
    int64_t TotalLines() const { return total_; }
    int64_t Size() const { return size_; }
    const std::vector<LineIndexEntry>& Index() const { return index_; }

    // Reads the next line into CurrentLine(). Returns (and keeps) the result code:
    // kLineEof when no line is left.
    int ReadLine();
    // Makes line n (1-based) the current line; kLineReadPastEnd when there is none.
    int GoToLine(int64_t n);
    const std::string& CurrentLine() const { return line_; }
    // Number of the current line (0 before the first); meaningless after SeekFile.
    int64_t CurrentLineNumber() const { return current_; }
    // Offset of the next unread byte.
    int64_t FilePosition() const { return bufStart_ + static_cast<int64_t>(pos_); }
    // Moves the read position; kLineReadPastEnd when no byte is there.
    int SeekFile(int64_t offset);
    // Up to n bytes from the start of the file, read apart from the lines and
    // their buffer; nothing when the read fails.
    std::string Head(size_t n);

    // Finds the first line from firstLine on whose text contains needle (ASCII case ignored
    // when asked) and that accept() takes. The raw bytes are scanned in bulk; accept sees
    // only lines whose bytes hold the needle, so the caller's own test decides. The needle
    // must hold no CR or LF. Returns the line number, 0 when none, -1 when abort() said so.
    int64_t FindForward(int64_t firstLine, std::string_view needle, bool ignoreCase,
                        const std::function<bool(int64_t)>& accept, const std::function<bool()>& abort = {});
    // The same in either direction: forward from firstLine to the last line, or
    // backward from firstLine to line 1. The sieve of the search (line_search.h)
    // picks the lines accept() is asked about; abort() is asked between reads
    // and between those lines.
    int64_t Find(int64_t firstLine, bool forward, const struct LineSearch& search,
                 const std::function<bool(int64_t)>& accept, const std::function<bool()>& abort = {});

private:
    LineFile(std::unique_ptr<LineSource> source, std::string name, size_t blockSize, size_t readSize,
             size_t lineBytes = kMaxLine);
    bool BuildIndex(const LineFileOptions& options);  // false: out of memory
    int Fill(int64_t at);
    int SeekTo(int64_t offset);
    bool Dropped(int64_t fileOffset, uint8_t byte) const;
    void Append(size_t from, size_t to);
    size_t LastEntryAtOrBefore(int64_t line) const;
    // The line holding the byte at offset: its number (0 if none), where it starts and where the next one starts.
    int64_t LineAt(int64_t offset, int64_t& start, int64_t& nextStart);
    // Candidate places of a search in scan[0, n) (file offset base): sieve hits
    // and Ctrl-Z marks, whose lines read differently from their bytes.
    size_t NextCandidate(const class SearchSieve& sieve, const uint8_t* scan, size_t n, size_t from,
                         int64_t base) const;
    int64_t FindLineByLine(int64_t firstLine, bool forward, const std::function<bool(int64_t)>& accept,
                           const std::function<bool()>& abort);

    std::unique_ptr<LineSource> source_;
    std::string name_;
    int error_ = kLineOk;
    int64_t size_ = 0;
    size_t block_;
    size_t readSize_;
    size_t lineBytes_;  // kept of each line
    std::vector<uint8_t> buf_;
    int64_t bufStart_ = 0;  // file offset of buf_[0]
    size_t bufLen_ = 0;     // valid bytes in buf_
    size_t pos_ = 0;        // next unread byte in buf_
    std::string line_;
    int64_t current_ = 0;
    bool lineKnown_ = true;  // current_ tells the line before the read position
    bool haveLine_ = false;  // line_ holds line current_
    int64_t total_ = 0;
    std::vector<LineIndexEntry> index_;
    bool indexed_ = false;
};

}  // namespace wyn
