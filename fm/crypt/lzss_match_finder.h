// Finds what the LZSS search finds at every position of an input that arrives
// piece by piece, with one searcher or two.
//
// One searcher moves the published ring on a position at a time. Two split the
// trees between them by first byte (by how often each byte occurs in the first
// piece) and each runs in a thread of its own; they share a wider ring that
// holds each piece whole, so each visits only the positions of its own trees.
// The trees hold the same strings as the published ring's, in the same order,
// so the matches, and the stream made from them, are the same either way (for
// inputs of at least N bytes, the only ones given to two searchers).
//
// A round: Start hands over the next piece (the other thread begins on it),
// SearchOwnShare does this thread's part, and Wait waits for the other one.
// Between SearchOwnShare and Wait the caller may use what earlier rounds found
// and read the next piece into another buffer.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "fm/crypt/lzss_trees.h"

namespace wyn::lzss {

class MatchFinder {
public:
    // The most bytes a piece may hold; every piece but the last holds this many.
    static constexpr size_t kPieceSize = 16 * 1024;

    // searchers: 1, or 2 for a second thread (1 when no thread can be made).
    explicit MatchFinder(int searchers);
    ~MatchFinder();
    MatchFinder(const MatchFinder&) = delete;
    MatchFinder& operator=(const MatchFinder&) = delete;

    // The next piece of the input (copied); last when the input ends with it.
    void Start(const uint8_t* bytes, size_t count, bool last);
    void SearchOwnShare();
    void Wait();

    // Positions whose Found is known: 0 .. Ready() - 1.
    uint64_t Ready() const { return ready_; }
    // What was found at a position no more than 2 * kPieceSize before Ready().
    Found At(uint64_t position) const {
        const size_t i = position & (kFoundRing - 1);
        return Found{other_ ? own_->found[i] | other_->found[i] : ringFound_[i]};
    }

private:
    static constexpr size_t kFoundRing = 4 * kPieceSize;
    // The shared ring of two searchers: a new piece must not reach the N
    // positions before the first one a round searches.
    static constexpr size_t kWideRing = 1 << 15;
    static_assert(kWideRing >= kPieceSize + N + 2 * F);

    // One of two searchers. Each writes what it found into a ring of its own (0
    // where the position is not in its trees), so the two threads never write to
    // the same cache line.
    struct Searcher {
        TreeSet<kWideRing> trees;
        std::array<bool, 256> keeps{};
        int64_t next = -F;                // the next position; the F blank positions come first
        std::array<int64_t, N> alive{};   // positions in its trees, oldest first, from head
        size_t head = 0, count = 0;
        std::vector<int64_t> mine = std::vector<int64_t>(kPieceSize + F + 1);
        std::vector<uint32_t> found = std::vector<uint32_t>(kFoundRing);
    };

    uint64_t Limit() const;
    void RunRing();
    void RunWide(Searcher& s);
    void PutWide(int64_t at, const uint8_t* bytes, size_t count);
    void SplitTrees();
    void WorkerLoop();

    // One searcher: the published ring.
    std::unique_ptr<RingSearch> ring_;
    uint64_t ringNext_ = 0;  // the next step; 0 before the start
    std::vector<uint32_t> ringFound_;
    // Two: this thread's share and the other thread's, over the wide ring.
    std::unique_ptr<Searcher> own_, other_;
    std::vector<uint8_t> wide_;

    // The piece of the current round.
    const uint8_t* piece_ = nullptr;
    size_t pieceCount_ = 0;
    uint64_t pieceStart_ = 0;  // input offset of its first byte
    bool last_ = false;
    uint64_t ready_ = 0;

    // A signal from one thread to the other, once per round. The waiter spins
    // for a moment before it sleeps: the other thread is usually about to
    // finish, and waking a sleeping thread takes longer than that.
    class Handoff {
    public:
        void Signal();
        void Take();

    private:
        std::atomic<uint32_t> given_{0};
        uint32_t taken_ = 0;  // the waiting thread's own count
    };

    Handoff go_, done_;
    bool stop_ = false;
    bool running_ = false;  // the other thread is on a piece
    std::thread worker_;
};

}  // namespace wyn::lzss
