/*
 * Carries out the fault plans that the header declares. Each plan stores a target count measured
 * from the calls already counted, and Hit compares every new count with it. While nothing is
 * armed, Hit only increments a counter and takes no lock. Once a plan, action or watch is set,
 * every call takes the recursive mutex. That lets FailFrom reuse FailNth under the lock it already
 * holds, and lets an action or watch call back into the layer.
 */
#include "platform/dos/dos_faults.h"

#include <utility>

namespace wyn {

void DosFaults::FailNth(DosCall call, int nth, int err) {
    const std::lock_guard lock(mutex_);
    call_ = call;
    // The target is relative to calls already made. With 3 writes counted, FailNth(Write, 2, e)
    // sets failAt_ to 5, so the second write from now fails.
    failAt_ = Calls(call) + nth;
    err_ = err;
    fired_ = false;
    failOn_ = false;
    armed_ = true;
}

void DosFaults::FailFrom(DosCall call, int nth, int err) {
    const std::lock_guard lock(mutex_);
    FailNth(call, nth, err);
    failOn_ = true;
}

void DosFaults::BeforeNth(DosCall call, int nth, std::function<void()> action) {
    const std::lock_guard lock(mutex_);
    actionCall_ = call;
    actionAt_ = Calls(call) + nth;
    action_ = std::move(action);
    armed_ = true;
}

void DosFaults::Watch(std::function<void(DosCall)> watch) {
    const std::lock_guard lock(mutex_);
    watch_ = std::move(watch);
    armed_ = true;
}

void DosFaults::Reset() {
    const std::lock_guard lock(mutex_);
    armed_ = false;
    actionAt_ = 0;
    action_ = nullptr;
    for (std::atomic<int>& c : counts_) c = 0;
    failAt_ = 0;
    err_ = 0;
    fired_ = false;
    failOn_ = false;
    listings_ = 0;
    growths_ = 0;
    refuseAt_ = 0;
    watch_ = nullptr;
    noExchange_ = false;
}

int DosFaults::Hit(DosCall call) {
    if (!armed_.load(std::memory_order_acquire)) {
        counts_[Index(call)].fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    std::unique_lock lock(mutex_);
    const int n = counts_[Index(call)].fetch_add(1, std::memory_order_relaxed) + 1;
    if (actionAt_ != 0 && call == actionCall_ && n == actionAt_) {
        actionAt_ = 0;
        const std::function<void()> action = std::move(action_);
        action_ = nullptr;
        // Run unlocked: it may wait for what another thread's calls do.
        lock.unlock();
        if (action) action();
        lock.lock();
    }
    if (watch_) watch_(call);
    // A call fails when it reaches failAt_ exactly, or any time after that when FailFrom set
    // failOn_.
    if (failAt_ == 0 || call != call_ || n < failAt_ || (n > failAt_ && !failOn_)) return 0;
    fired_ = true;
    return err_;
}

}  // namespace wyn
