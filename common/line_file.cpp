/*
 * Indexes a text file read through a LineSource and serves its lines by number. Open sizes a
 * buffer of whole blocks. BuildIndex then feeds every block to IndexScan, which counts line ends
 * (LF, CR or CR LF) and records, for each later block, the number and offset of the first line
 * starting in it. ReadLine reads through the buffer that Fill loads. GoToLine and LineAt seek to
 * the nearest entry and read forward. A Ctrl-Z ending a block or the file is a mark, not text.
 */
#include "common/line_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/byte_scan.h"
#include "common/line_search.h"

namespace wyn {

namespace {
constexpr uint8_t kCtrlZ = 0x1A;
// Room kept in front of a search read for the tail of the read before it, so an
// occurrence split across two reads is still seen whole.
constexpr size_t kCarry = LineFile::kMaxLine + 1;

// The state of the indexing pass. The file is fed to it one block at a time
// (less a Ctrl-Z that ends the block); the blocks join into one byte stream.
struct IndexScan {
    std::vector<LineIndexEntry>& index;
    int64_t endings = 0;       // line ends seen; a CR LF pair counts once, at its CR
    bool prevCR = false;       // the last byte seen was a CR (an LF next completes the pair)
    bool prevEnd = false;      // the last byte seen ended a line (CR or LF)
    bool any = false;          // any byte seen at all
    int64_t lastEndStop = 0;   // offset just past the last byte seen, valid while prevEnd
    bool want = false;         // a block began and its entry is still unknown
    bool pendingCR = false;    // that entry follows a CR ending its block: the next byte decides
    int64_t pendingLine = 0;

    void Add(int64_t line, int64_t offset) {
        // A line that fills several blocks is noted once.
        if (line > index.back().line) index.push_back({line, offset});
        want = false;
    }

    // p[0, n): the bytes of one block at file offset off.
    void Feed(const uint8_t* p, size_t n, int64_t off) {
        if (n == 0) return;
        // A CR closed the previous block. If this block starts with an LF, the pending line starts
        // after it; otherwise it starts where the previous block's bytes stopped.
        if (pendingCR) {
            pendingCR = false;
            Add(pendingLine, p[0] == '\n' ? off + 1 : lastEndStop);
        }
        // Each block after the first wants an entry, and it stays wanted across blocks that hold
        // no line end.
        if (off > 0) want = true;
        if (want) {
            if (prevCR && p[0] == '\n') {
                Add(endings + 1, off + 1);  // completes the pair already counted
            } else if (prevEnd) {
                Add(endings + 1, lastEndStop);
            } else {
                // Mid-line: endings+1 is the line in progress, so the first line end found here
                // starts line endings+2.
                const size_t t = FindLineEnd(p, n);
                if (t < n) {
                    if (p[t] == '\n') {
                        Add(endings + 2, off + static_cast<int64_t>(t) + 1);
                    } else if (t + 1 < n) {
                        Add(endings + 2, off + static_cast<int64_t>(t) + 1 + (p[t + 1] == '\n'));
                    } else {
                        // The CR is this block's last byte, so whether an LF follows is known only
                        // from the next block.
                        pendingCR = true;
                        pendingLine = endings + 2;
                    }
                }
            }
        }
        const size_t lf = CountByte(p, n, '\n');
        size_t cr = 0, pairs = 0;
        if (std::memchr(p, '\r', n)) {
            cr = CountByte(p, n, '\r');
            pairs = CountCrLfPairs(p, n);
        }
        // A CR ending the previous block and an LF starting this one are one pair, counted once.
        // For example, "a\r\nb\n" with its one pair gives 2 LF + 1 CR - 1 = 2 endings.
        if (prevCR && p[0] == '\n') ++pairs;
        endings += static_cast<int64_t>(lf + cr - pairs);
        const uint8_t last = p[n - 1];
        prevCR = last == '\r';
        prevEnd = prevCR || last == '\n';
        if (prevEnd) lastEndStop = off + static_cast<int64_t>(n);
        any = true;
    }

    // A final line with no line end still counts: "a\nb" has 1 ending and 2 lines, and an empty
    // file has 0 lines.
    int64_t Total() const { return endings + ((any && !prevEnd) ? 1 : 0); }
};
}  // namespace

std::string LineFileErrorText(int code) {
    switch (code) {
        case 0: return "Success";
        case 2: return "File not found.";
        case 3: return "Path not found.";
        case 4: return "Too many files opened.";
        case 5: return "File access denied.";
        case 6: return "Invalid file handle.";
        case 100: return "Attempted to read past end Of File.";
        case 101: return "Disk write error.";
        case 102: return "File not assigned.";
        case 103: return "File not opened.";
        case 104: return "File not open for input.";
        case 200: return "Divide by zero.  Buffersize = 0?";
        case kLineEof: return "end Of File.";
        case kLineNotRegular: return "Not a regular file.";
        default: return "I/O Error " + std::to_string(code);
    }
}

LineFile::LineFile(std::unique_ptr<LineSource> source, std::string name, size_t blockSize, size_t readSize,
                   size_t lineBytes)
    : source_(std::move(source)), name_(std::move(name)), block_(blockSize), readSize_(readSize),
      lineBytes_(std::max(lineBytes, kMaxLine)) {
    buf_.resize(readSize_ + kCarry);
}

std::unique_ptr<LineFile> LineFile::Failed(std::string name, int error) {
    std::unique_ptr<LineFile> f(new LineFile(nullptr, std::move(name), 4096, 0));
    f->error_ = error;
    f->indexed_ = true;
    f->index_.push_back({1, 0});
    return f;
}

std::unique_ptr<LineFile> LineFile::Open(std::unique_ptr<LineSource> source, std::string name,
                                         const LineFileOptions& options) {
    const size_t block = options.blockSize;
    if (block <= kMaxLine || !source) return nullptr;
    // Whole blocks per read; as many as the memory allows, at least one.
    size_t read = std::max(options.readSize, block);
    if (options.memoryLimit < SIZE_MAX) {
        // The limit must hold at least one block plus the carry.
        if (options.memoryLimit < block + kCarry) return nullptr;
        read = std::min(read, options.memoryLimit - kCarry);
    }
    // Rounded down to whole blocks: block 4096 and readSize 10000 give 8192.
    read -= read % block;
    std::unique_ptr<LineFile> f;
    try {
        f.reset(new LineFile(std::move(source), std::move(name), block, read, options.lineBytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const SourceSize size = f->source_->Size();
    // A source without a usable size still yields a file, empty, whose Error() tells why.
    if (!size.bytes || *size.bytes < 0) {
        f->error_ = size.error != kDosOk ? DosErrorNumber(size.error) : kLineNotRegular;
        f->indexed_ = true;
        f->index_.push_back({1, 0});
        return f;
    }
    f->size_ = *size.bytes;
    // Only running out of memory makes this fail; read errors and an abort leave a file with its
    // error set.
    if (!f->BuildIndex(options)) return nullptr;
    return f;
}

bool LineFile::BuildIndex(const LineFileOptions& options) {
    try {
        index_.push_back({1, 0});
        IndexScan scan{index_};
        for (int64_t chunk = 0; chunk < size_;) {
            // Abort is polled between reads, never before the first. An aborted file keeps only
            // the first entry and shows no lines.
            if (chunk > 0 && options.abortPoll && options.abortPoll()) {
                error_ = kLineAborted;
                index_.assign(1, {1, 0});
                total_ = 0;
                indexed_ = true;
                return true;
            }
            const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(readSize_), size_ - chunk));
            size_t got = 0;
            if (const DosCode rc = source_->ReadAt(chunk, buf_.data(), want, got); rc != kDosOk) {
                error_ = DosErrorNumber(rc);
                // A read error ends the scan, and the lines scanned so far stay indexed and
                // counted.
                break;
            }
            if (got < want) size_ = chunk + static_cast<int64_t>(got);  // the file shrank meanwhile
            for (size_t at = 0; at < got;) {
                const int64_t off = chunk + static_cast<int64_t>(at);
                // Pieces end at block boundaries: with block 4096 and a read of 8192 at offset 0,
                // the pieces are 0..4095 and 4096..8191.
                const size_t len = std::min(got - at, block_ - static_cast<size_t>(off % static_cast<int64_t>(block_)));
                size_t n = len;
                if (buf_[at + len - 1] == kCtrlZ) --n;  // every piece ends a block or the file
                scan.Feed(buf_.data() + at, n, off);
                at += len;
            }
            chunk += static_cast<int64_t>(got);
            if (got == 0) break;
            // The buffer and the index's capacity together must stay within the memory limit;
            // going past it fails the whole open.
            if (buf_.size() + index_.capacity() * sizeof(LineIndexEntry) > options.memoryLimit) return false;
        }
        // Entries past the total are then trimmed. A line end as the file's last byte can record a
        // line that would start at the end of the file, and no such line exists.
        total_ = scan.Total();
        while (index_.size() > 1 && index_.back().line > total_) index_.pop_back();
    } catch (const std::bad_alloc&) {
        return false;
    }
    indexed_ = true;
    bufStart_ = 0;
    bufLen_ = pos_ = 0;
    current_ = 0;
    lineKnown_ = true;
    return true;
}

bool LineFile::Dropped(int64_t off, uint8_t byte) const {
    // Example with block 4096: a Ctrl-Z at offset 4095 is a mark; one at 4094 is text unless it is
    // the file's last byte.
    return byte == kCtrlZ && ((off + 1) % static_cast<int64_t>(block_) == 0 || off + 1 == size_);
}

int LineFile::Fill(int64_t at) {
    bufStart_ = at;
    bufLen_ = pos_ = 0;
    // At or past the end, or with no source, the buffer is left empty and no error is returned.
    if (!source_ || at >= size_) return kLineOk;
    const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(readSize_), size_ - at));
    size_t got = 0;
    if (const DosCode rc = source_->ReadAt(at, buf_.data(), want, got); rc != kDosOk) return DosErrorNumber(rc);
    bufLen_ = got;
    return kLineOk;
}

void LineFile::Append(size_t from, size_t to) {
    if (line_.size() >= lineBytes_ || from >= to) return;
    auto take = [&](size_t a, size_t b) {
        const size_t room = lineBytes_ - line_.size();
        line_.append(reinterpret_cast<const char*>(buf_.data() + a), std::min(b - a, room));
    };
    // Only the first bytes are kept, so only Ctrl-Z marks among them matter.
    to = std::min(to, from + lineBytes_ + 2);
    size_t seg = from;
    const int64_t first = bufStart_ + static_cast<int64_t>(from);
    const int64_t b = static_cast<int64_t>(block_);
    // Visits the last byte of each block within the range; with block 4096 and first 5000, end
    // starts at 8191.
    for (int64_t end = first - first % b + b - 1; end < bufStart_ + static_cast<int64_t>(to); end += b) {
        const size_t i = static_cast<size_t>(end - bufStart_);
        if (buf_[i] == kCtrlZ) {
            take(seg, i);
            seg = i + 1;
        }
    }
    const int64_t lastByte = size_ - 1;
    // The file's last byte is checked separately when it does not close a block, since the loop
    // covers only block ends.
    if (lastByte >= first && lastByte < bufStart_ + static_cast<int64_t>(to) && size_ % b != 0 &&
        buf_[static_cast<size_t>(lastByte - bufStart_)] == kCtrlZ) {
        const size_t i = static_cast<size_t>(lastByte - bufStart_);
        take(seg, i);
        seg = i + 1;
    }
    if (seg < to) take(seg, to);
}

size_t LineFile::LastEntryAtOrBefore(int64_t line) const {
    auto it = std::upper_bound(index_.begin(), index_.end(), line,
                               [](int64_t n, const LineIndexEntry& e) { return n < e.line; });
    return it == index_.begin() ? 0 : static_cast<size_t>(it - index_.begin()) - 1;
}

int LineFile::ReadLine() {
    line_.clear();
    haveLine_ = false;
    bool any = false;       // a character (not a Ctrl-Z mark) belongs to this line
    bool skipTried = false;
    auto fail = [&](int rc) {
        lineKnown_ = false;
        line_.clear();
        return error_ = rc;
    };
    for (;;) {
        // When the buffer is used up, the following bytes are loaded, stopping at the end of the
        // file.
        if (pos_ >= bufLen_) {
            const int64_t next = bufStart_ + static_cast<int64_t>(bufLen_);
            if (next >= size_) break;
            if (int rc = Fill(next)) return fail(rc);
            if (bufLen_ == 0) break;
        }
        const size_t end = pos_ + FindLineEnd(buf_.data() + pos_, bufLen_ - pos_);
        // A line made only of Ctrl-Z marks is not a line. Once a real byte is seen, the check
        // stops.
        if (!any) {
            for (size_t i = pos_; i < end; ++i)
                if (!Dropped(bufStart_ + static_cast<int64_t>(i), buf_[i])) {
                    any = true;
                    break;
                }
        }
        Append(pos_, end);
        if (end < bufLen_) {
            const bool cr = buf_[end] == '\r';
            pos_ = end + 1;
            if (cr) {
                // An LF right after the CR (past a Ctrl-Z mark, if one sits between) joins it.
                if (pos_ + 2 > bufLen_ && bufStart_ + static_cast<int64_t>(bufLen_) < size_) {
                    if (int rc = Fill(bufStart_ + static_cast<int64_t>(pos_))) return fail(rc);
                }
                if (pos_ < bufLen_) {
                    const uint8_t b = buf_[pos_];
                    if (b == '\n')
                        ++pos_;
                    else if (Dropped(bufStart_ + static_cast<int64_t>(pos_), b) && pos_ + 1 < bufLen_ &&
                             buf_[pos_ + 1] == '\n')
                        pos_ += 2;
                }
            }
            // A line end makes even an empty line count as a line.
            any = true;
            break;
        }
        pos_ = bufLen_;
        if (line_.size() >= lineBytes_ && indexed_ && lineKnown_ && !skipTried) {
            // The rest of a long line is never shown: jump to the next line when the index knows it.
            skipTried = true;
            const size_t e = LastEntryAtOrBefore(current_ + 2);
            // current_ counts finished lines, so the line being read is current_+1 and the next is
            // current_+2. The index is used only when it holds exactly that line, ahead of the
            // position.
            if (index_[e].line == current_ + 2 && index_[e].offset > FilePosition()) {
                if (int rc = SeekTo(index_[e].offset)) return fail(rc);
                any = true;
                break;
            }
        }
    }
    // Only marks, or nothing at all, before the end means end of file, and current_ does not move.
    if (!any) {
        line_.clear();
        return error_ = kLineEof;
    }
    // After SeekFile the line number is unknown, and it stays so until GoToLine or LineAt sets it.
    if (lineKnown_) ++current_;
    haveLine_ = true;
    return error_ = kLineOk;
}

int LineFile::SeekTo(int64_t offset) {
    if (block_ == 0) return error_ = kLineZeroBuffer;
    if (offset < 0 || offset >= size_) return error_ = kLineReadPastEnd;
    if (offset >= bufStart_ && offset < bufStart_ + static_cast<int64_t>(bufLen_)) {
        pos_ = static_cast<size_t>(offset - bufStart_);
        return error_ = kLineOk;
    }
    // Otherwise the buffer is loaded from the offset's block start: block 4096 and offset 10000
    // give start 8192 and pos_ 1808.
    const int64_t start = offset - offset % static_cast<int64_t>(block_);
    if (int rc = Fill(start)) return error_ = rc;
    if (offset - start >= static_cast<int64_t>(bufLen_)) return error_ = kLineReadPastEnd;
    pos_ = static_cast<size_t>(offset - start);
    return error_ = kLineOk;
}

int LineFile::SeekFile(int64_t offset) {
    lineKnown_ = false;
    return SeekTo(offset);
}

int LineFile::GoToLine(int64_t n) {
    if (n < 1 || n > total_) return error_ = kLineReadPastEnd;
    if (lineKnown_ && haveLine_ && current_ == n) return error_ = kLineOk;
    const LineIndexEntry& e = index_[LastEntryAtOrBefore(n)];
    // Read on from here when that is no longer than reading from the index entry.
    if (!(lineKnown_ && current_ < n && current_ + 1 >= e.line)) {
        if (int rc = SeekTo(e.offset)) {
            lineKnown_ = false;
            return rc;
        }
        // The entry's offset is the start of its line, so the lines before it count as read.
        current_ = e.line - 1;
        lineKnown_ = true;
    }
    while (current_ < n)
        if (int rc = ReadLine()) return rc;
    return kLineOk;
}

int64_t LineFile::LineAt(int64_t offset, int64_t& start, int64_t& nextStart) {
    // Starts from the entry with the largest offset at most offset, then reads lines until one
    // ends past offset. Returns that line's number with its start and the next line's start, or 0
    // on an error or at the end of the file.
    auto it = std::upper_bound(index_.begin(), index_.end(), offset,
                               [](int64_t off, const LineIndexEntry& e) { return off < e.offset; });
    const LineIndexEntry& e = it == index_.begin() ? index_.front() : *(it - 1);
    if (SeekTo(e.offset)) return 0;
    current_ = e.line - 1;
    lineKnown_ = true;
    for (;;) {
        start = FilePosition();
        if (ReadLine()) return 0;
        if (FilePosition() > offset) {
            nextStart = FilePosition();
            return current_;
        }
    }
}

int64_t LineFile::FindForward(int64_t firstLine, std::string_view needle, bool ignoreCase,
                              const std::function<bool(int64_t)>& accept, const std::function<bool()>& abort) {
    return Find(firstLine, true, LineSearch{needle, ignoreCase, false}, accept, abort);
}

std::string LineFile::Head(size_t n) {
    // Raw bytes from the file's start, Ctrl-Z marks included, clipped to the file size; a failed
    // read gives an empty string.
    std::string out(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), std::max<int64_t>(size_, 0))), '\0');
    size_t got = 0;
    if (!out.empty() && source_->ReadAt(0, reinterpret_cast<uint8_t*>(out.data()), out.size(), got) != kDosOk) got = 0;
    out.resize(got);
    return out;
}

}  // namespace wyn
