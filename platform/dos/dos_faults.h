// Failures on demand for the DOS file services, so tests can make any single
// open, read, write, close, flush, rename, delete or directory call fail and
// check that nothing a user owns is lost; and a hook that runs just before a
// chosen call, so a test can change the tree under an operation at an exact
// step (a directory swapped for a link between listing and entering it). A
// program that never arms it pays one counter increment per call. Calls may
// come from several threads at once (files copied side by side): the counts
// stay exact, and a planned failure, action or watch meets them one at a time.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace wyn {

enum class DosCall : uint8_t {
    Open,      // Open, Create and CreateNew
    Read,      // DosFile::Read
    Write,     // DosFile::Write and Truncate
    Close,     // DosFile::Close (the descriptor is released all the same)
    Flush,     // DosFile::Flush
    Rename,    // Rename and ReplaceFile
    Delete,    // Delete
    MakeDir,   // MakeDir
    RemoveDir, // RemoveDir
    SetAttr,   // SetAttr and TakePermissions
    SetStamp,  // SetStamp on a path or an open file
    OpenDir,   // OpenDirectory and OpenSubdirectory (a directory opened to act inside it)
};
constexpr size_t kDosCallKinds = 12;

class DosFaults {
public:
    // From now on, the nth call (1-based) of that kind fails with errno err.
    void FailNth(DosCall call, int nth, int err);
    // From now on, the nth call of that kind and every later one fail with errno
    // err (a disk that stays full), until Reset or the next plan.
    void FailFrom(DosCall call, int nth, int err);
    // From now on, action runs just before the nth call (1-based) of that kind
    // reaches the host, after the layer's own checks: what it changes is what
    // the call then meets. One action at a time; it runs once.
    void BeforeNth(DosCall call, int nth, std::function<void()> action);
    // From now on, watch runs just before every call takes effect: what a test
    // sees there is what a kill at that moment would leave behind.
    void Watch(std::function<void(DosCall)> watch);
    // From now on, act as a file system that cannot swap two names (Exchange
    // gives kDosInvalidFunction without counting a call), so that tests reach
    // what is done on such file systems.
    void PretendNoExchange() { noExchange_ = true; }
    bool NoExchange() const { return noExchange_; }
    // Forgets the plan, the action, the watch, the pretence and the counts.
    void Reset();
    // Calls of that kind since the last Reset.
    int Calls(DosCall call) const { return counts_[Index(call)].load(std::memory_order_relaxed); }
    // Whether the planned failure happened.
    bool Fired() const { return fired_; }
    // Host directories read in full to name their entries since the last Reset
    // (what a bulk operation must not repeat for every file).
    int Listings() const { return listings_; }
    void CountListing() { ++listings_; }
    // From now on, the nth growth of a listing (1-based: a name read from a host
    // directory, a name table built, an entry a panel keeps) is refused as a heap
    // without memory refuses it, so tests reach what is done when memory runs out
    // midway. Counted apart from the calls above: no call kind is a growth.
    void RefuseGrowthAt(int nth) {
        refuseAt_ = growths_ + nth;
        fired_ = false;
    }
    int Growths() const { return growths_; }
    // Counts one growth; true when it is the refused one.
    bool RefuseGrowth() {
        if (++growths_ != refuseAt_) return false;
        fired_ = true;
        return true;
    }

    // Counts one call; the errno to fail it with, or 0 to let it run.
    int Hit(DosCall call);

private:
    static size_t Index(DosCall c) { return static_cast<size_t>(c); }
    // Whether anything is planned: without, a call is one atomic increment.
    std::atomic<bool> armed_{false};
    std::array<std::atomic<int>, kDosCallKinds> counts_{};
    // Held by a call that meets a plan; the action and the watch may call the layer again.
    std::recursive_mutex mutex_;
    DosCall call_ = DosCall::Open;
    std::function<void(DosCall)> watch_;
    int failAt_ = 0;  // 0: nothing planned
    int err_ = 0;
    std::atomic<bool> fired_{false};
    bool failOn_ = false;  // every call from failAt_ on fails
    std::atomic<bool> noExchange_{false};
    std::atomic<int> listings_{0};
    std::atomic<int> growths_{0};
    std::atomic<int> refuseAt_{0};  // 0: no growth refused
    DosCall actionCall_ = DosCall::Open;
    int actionAt_ = 0;  // 0: no action
    std::function<void()> action_;
};

}  // namespace wyn
