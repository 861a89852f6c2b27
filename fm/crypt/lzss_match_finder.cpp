#include "fm/crypt/lzss_match_finder.h"

#include <algorithm>
#include <numeric>
#include <system_error>

namespace wyn::lzss {
namespace {

// A position leaves the trees this many steps after it entered (the published
// ring deletes position s as position s + N - F + 1 comes in).
constexpr int64_t kLifetime = N - F + 1;

// How long a thread waiting for the other spins before it sleeps: some tens of
// microseconds, less than a round of 16 KiB takes.
constexpr int kSpins = 2000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

MatchFinder::MatchFinder(int searchers) {
    if (searchers >= 2) {
        own_ = std::make_unique<Searcher>();
        other_ = std::make_unique<Searcher>();
        own_->trees.Clear();
        other_->trees.Clear();
        wide_.assign(kWideRing + F + 8, 0);
        const std::vector<uint8_t> blanks(N - F, ' ');
        PutWide(0, blanks.data(), blanks.size());
        try {
            worker_ = std::thread(&MatchFinder::WorkerLoop, this);
        } catch (const std::system_error&) {
            own_.reset();  // no thread to be had: the published ring alone
            other_.reset();
        }
    }
    if (!other_) {
        ring_ = std::make_unique<RingSearch>();
        ringFound_.assign(kFoundRing, 0);
    }
}

MatchFinder::~MatchFinder() {
    if (!worker_.joinable()) return;
    if (running_) done_.Take();
    stop_ = true;
    go_.Signal();
    worker_.join();
}

void MatchFinder::Start(const uint8_t* bytes, size_t count, bool last) {
    pieceStart_ += pieceCount_;
    piece_ = bytes;
    pieceCount_ = count;
    last_ = last;
    if (!other_) return;
    if (pieceStart_ == 0) SplitTrees();
    PutWide(static_cast<int64_t>(N - F + pieceStart_), bytes, count);
    if (last) {
        // Past the end the published ring still holds what it held N bytes
        // before; the comparisons there decide among matches cut short at the end.
        const int64_t end = static_cast<int64_t>(pieceStart_ + count);
        for (int64_t x = end; x < end + F + 8; ++x) {
            uint8_t b = x < F ? 0 : ' ';  // only for inputs shorter than the ring
            if (x >= N) b = wide_[static_cast<size_t>((N - F + x - N) & (kWideRing - 1))];
            PutWide(N - F + x, &b, 1);
        }
    }
    running_ = true;
    go_.Signal();
}

void MatchFinder::SearchOwnShare() {
    if (other_)
        RunWide(*own_);
    else
        RunRing();
}

void MatchFinder::Wait() {
    if (running_) {
        done_.Take();
        running_ = false;
    }
    ready_ = other_ ? static_cast<uint64_t>(std::max<int64_t>(own_->next, 0)) : ringNext_;
}

void MatchFinder::Handoff::Signal() {
    given_.fetch_add(1, std::memory_order_release);
    given_.notify_one();
}

void MatchFinder::Handoff::Take() {
    const uint32_t want = ++taken_;
    for (int spin = 0; spin < kSpins; ++spin) {
        if (given_.load(std::memory_order_acquire) == want) return;
        Pause();
    }
    for (uint32_t now; (now = given_.load(std::memory_order_acquire)) != want;)
        given_.wait(now, std::memory_order_acquire);
}

void MatchFinder::WorkerLoop() {
    for (;;) {
        go_.Take();
        if (stop_) return;
        RunWide(*other_);
        done_.Signal();
    }
}

// Positions this piece makes searchable: every position whose look-ahead is
// complete, and at the end of the input every position left.
uint64_t MatchFinder::Limit() const {
    const uint64_t end = pieceStart_ + pieceCount_;
    return last_ ? end : end + 1 - std::min<uint64_t>(F, end);
}

void MatchFinder::RunRing() {
    const uint64_t end = pieceStart_ + pieceCount_;
    if (ringNext_ == 0) {
        if (end == 0) return;  // no input at all
        ringFound_[0] = ring_->Start(piece_, static_cast<int>(std::min<uint64_t>(F, end))).packed;
        ringNext_ = 1;
    }
    const uint64_t limit = Limit();
    for (uint64_t k = ringNext_; k < limit; ++k) {
        // The byte that enters the ring as position k becomes current.
        const uint64_t entering = F - 1 + k;
        const uint8_t* next = entering < end ? piece_ + (entering - pieceStart_) : nullptr;
        ringFound_[k & (kFoundRing - 1)] = ring_->Step(k, next).packed;
    }
    ringNext_ = std::max(ringNext_, limit);
}

// The piece is in the wide ring already, so only this searcher's positions are
// visited: each leaves the trees when the published ring would drop it, just
// before the next of this searcher's positions that comes after that.
void MatchFinder::RunWide(Searcher& s) {
    const uint8_t* text = wide_.data();
    const auto node = [](int64_t position) { return static_cast<int>((N - F + position) & (kWideRing - 1)); };
    if (s.next < 0) {
        // The F blank positions before the first byte enter nearest first, as published.
        if (s.keeps[' ']) {
            for (int64_t k = -1; k >= -F; --k) s.trees.Insert(text, node(k));
            for (int64_t k = -F; k < 0; ++k) s.alive[s.count++] = k;
        }
        s.next = 0;
    }
    const int64_t limit = static_cast<int64_t>(Limit());
    if (s.next >= limit) return;
    size_t n = 0;
    for (int64_t k = s.next; k < limit; ++k) {
        s.mine[n] = k;
        n += s.keeps[text[node(k)]];
        s.found[static_cast<size_t>(k) & (kFoundRing - 1)] = 0;
    }
    const auto deleteDue = [&](int64_t k) {
        while (s.count > 0 && s.alive[s.head] + kLifetime <= k) {
            s.trees.Delete(node(s.alive[s.head]));
            s.head = (s.head + 1) & (N - 1);
            --s.count;
        }
    };
    const auto entered = [&](int64_t k, Found f) {
        s.found[static_cast<size_t>(k) & (kFoundRing - 1)] = f.packed;
        s.alive[(s.head + s.count) & (N - 1)] = k;
        ++s.count;
    };
    // Trees are separate, so what happens to one may come before or after what
    // happens to another: two positions of different trees are inserted side by
    // side when no position of the first one's tree leaves between them.
    for (size_t i = 0; i < n;) {
        const int64_t k = s.mine[i];
        deleteDue(k);
        if (i + 1 < n) {
            const int64_t k2 = s.mine[i + 1];
            const uint8_t tree = text[node(k)];
            if (text[node(k2)] != tree) {
                bool pairs = true;
                for (size_t j = 0; j < s.count && s.alive[(s.head + j) & (N - 1)] + kLifetime <= k2; ++j)
                    pairs = pairs && text[node(s.alive[(s.head + j) & (N - 1)])] != tree;
                if (pairs) {
                    deleteDue(k2);
                    Found f, f2;
                    s.trees.InsertTwo(text, node(k), node(k2), f, f2);
                    entered(k, f);
                    entered(k2, f2);
                    i += 2;
                    continue;
                }
            }
        }
        entered(k, s.trees.Insert(text, node(k)));
        ++i;
    }
    s.next = limit;
}

void MatchFinder::PutWide(int64_t at, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const size_t i = static_cast<size_t>(at) & (kWideRing - 1);
        const size_t n = std::min(count, kWideRing - i);
        std::memcpy(&wide_[i], bytes, n);
        // The first bytes again past the end, so a string near the end reads on without a wrap.
        if (i < F + 8) std::memcpy(&wide_[kWideRing + i], bytes, std::min<size_t>(n, F + 8 - i));
        at += static_cast<int64_t>(n);
        bytes += n;
        count -= n;
    }
}

// Trees go to the two searchers by how often their first byte occurs, most
// frequent first, each to the one with less work so far. This thread also codes
// what is found, so it keeps somewhat less of the search.
void MatchFinder::SplitTrees() {
    std::array<uint64_t, 256> count{};
    for (size_t i = 0; i < pieceCount_; ++i) ++count[piece_[i]];
    std::array<uint8_t, 256> order;
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return count[a] > count[b]; });
    constexpr uint64_t kOwnPart = 38, kOtherPart = 62;  // percent of the search
    uint64_t ownLoad = 0, otherLoad = 0;
    for (const uint8_t b : order) {
        if (ownLoad * kOtherPart <= otherLoad * kOwnPart) {
            own_->keeps[b] = true;
            ownLoad += count[b];
        } else {
            other_->keeps[b] = true;
            otherLoad += count[b];
        }
    }
}

}  // namespace wyn::lzss
