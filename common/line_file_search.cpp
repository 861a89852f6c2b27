// Searching a LineFile: the file's raw bytes are scanned in large reads by the
// search's sieve, and only the lines it picks are read as lines and judged.
#include <algorithm>
#include <new>
#include <vector>

#include "common/line_file.h"
#include "common/line_search.h"

namespace wyn {

namespace {
// Lines judged one by one between two questions to abort() when there is no sieve.
constexpr int64_t kLinesBetweenPolls = 1024;
}  // namespace

size_t LineFile::NextCandidate(const SearchSieve& sieve, const uint8_t* scan, size_t n, size_t from,
                               int64_t base) const {
    const size_t hit = sieve.Next(scan, n, from);
    // A Ctrl-Z mark can only sit at the end of a block or of the file.
    const int64_t b = static_cast<int64_t>(block_);
    const int64_t lo = base + static_cast<int64_t>(from), hi = base + static_cast<int64_t>(hit);
    for (int64_t end = lo - lo % b + b - 1; end < hi; end += b)
        if (Dropped(end, scan[end - base])) return static_cast<size_t>(end - base);
    if (size_ - 1 >= lo && size_ - 1 < hi && Dropped(size_ - 1, scan[size_ - 1 - base]))
        return static_cast<size_t>(size_ - 1 - base);
    return hit;
}

int64_t LineFile::FindLineByLine(int64_t firstLine, bool forward, const std::function<bool(int64_t)>& accept,
                                 const std::function<bool()>& abort) {
    const int64_t step = forward ? 1 : -1;
    for (int64_t n = firstLine, k = 0; n >= 1 && n <= total_; n += step, ++k) {
        if (k > 0 && k % kLinesBetweenPolls == 0 && abort && abort()) return -1;
        if (accept(n)) return n;
    }
    return 0;
}

int64_t LineFile::Find(int64_t firstLine, bool forward, const LineSearch& search,
                       const std::function<bool(int64_t)>& accept, const std::function<bool()>& abort) {
    if (search.text.empty() || search.text.size() > kMaxLine || !source_ || total_ == 0) return 0;
    if (forward ? firstLine > total_ : firstLine < 1) return 0;
    firstLine = std::clamp<int64_t>(firstLine, 1, total_);
    const SearchSieve sieve(search);
    if (!sieve.Usable()) return FindLineByLine(firstLine, forward, accept, abort);
    // A buffer of its own: judging a line reads through the line buffer.
    std::vector<uint8_t> scan;
    const size_t extra = sieve.Span();
    try {
        scan.resize(readSize_ + extra);
    } catch (const std::bad_alloc&) {
        return FindLineByLine(firstLine, forward, accept, abort);
    }
    auto read = [&](int64_t at, size_t into, size_t want, size_t& got) {
        got = 0;
        if (const DosCode rc = source_->ReadAt(at, scan.data() + into, want, got); rc != kDosOk) {
            error_ = DosErrorNumber(rc);
            return false;
        }
        return true;
    };
    bool first = true;
    auto aborted = [&] {
        if (first) {
            first = false;
            return false;
        }
        return abort && abort();
    };

    if (forward) {
        int64_t chunk = 0;
        if (firstLine > 1) {
            if (GoToLine(firstLine - 1)) return 0;
            chunk = FilePosition();
        }
        size_t carried = 0;  // the tail of the last read, where a match may have begun
        while (chunk < size_) {
            if (aborted()) return -1;
            size_t got = 0;
            const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(readSize_), size_ - chunk));
            if (!read(chunk, carried, want, got)) return 0;
            if (got == 0) break;
            const size_t n = carried + got;
            const int64_t base = chunk - static_cast<int64_t>(carried);
            bool jumped = false;
            for (size_t at = 0;;) {
                const size_t cand = NextCandidate(sieve, scan.data(), n, at, base);
                if (cand >= n) break;
                int64_t start = 0, next = 0;
                const int64_t line = LineAt(base + static_cast<int64_t>(cand), start, next);
                if (line == 0) return 0;
                if (line >= firstLine && accept(line)) return line;
                if (abort && abort()) return -1;
                if (next >= base + static_cast<int64_t>(n)) {
                    chunk = next;
                    carried = 0;
                    jumped = true;
                    break;
                }
                at = static_cast<size_t>(next - base);
            }
            if (jumped) continue;
            carried = std::min(n, extra - 1);
            std::copy(scan.begin() + static_cast<std::ptrdiff_t>(n - carried), scan.begin() + static_cast<std::ptrdiff_t>(n),
                      scan.begin());
            chunk += static_cast<int64_t>(got);
        }
        return 0;
    }

    // Backward: the bytes up to the end of firstLine, read from the back in large
    // pieces, each piece searched front to back for its last candidates.
    int64_t end = size_;
    if (firstLine < total_) {
        if (GoToLine(firstLine)) return 0;
        end = FilePosition();
    }
    std::vector<size_t> cands;
    for (int64_t hi = end; hi > 0;) {
        if (aborted()) return -1;
        const int64_t lo = std::max<int64_t>(0, hi - static_cast<int64_t>(readSize_));
        // A little beyond hi as well, for a match that begins before it.
        const int64_t readEnd = std::min<int64_t>(end, hi + static_cast<int64_t>(extra) - 1);
        size_t got = 0;
        if (!read(lo, 0, static_cast<size_t>(readEnd - lo), got)) return 0;
        const size_t n = got;
        const size_t limit = static_cast<size_t>(std::min<int64_t>(hi - lo, static_cast<int64_t>(n)));
        cands.clear();
        for (size_t at = 0;;) {
            const size_t cand = NextCandidate(sieve, scan.data(), n, at, lo);
            if (cand >= limit) break;
            cands.push_back(cand);
            at = cand + 1;
        }
        int64_t nextHi = lo;
        while (!cands.empty()) {
            const size_t cand = cands.back();
            cands.pop_back();
            int64_t start = 0, next = 0;
            const int64_t line = LineAt(lo + static_cast<int64_t>(cand), start, next);
            if (line == 0) return 0;
            if (line <= firstLine && accept(line)) return line;
            if (abort && abort()) return -1;
            // The rest of that line has been judged with it.
            while (!cands.empty() && lo + static_cast<int64_t>(cands.back()) >= start) cands.pop_back();
            nextHi = std::min(nextHi, start);
        }
        hi = nextHi;
    }
    return 0;
}

}  // namespace wyn
