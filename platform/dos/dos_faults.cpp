#include "platform/dos/dos_faults.h"

#include <utility>

namespace wyn {

void DosFaults::FailNth(DosCall call, int nth, int err) {
    call_ = call;
    failAt_ = counts_[Index(call)] + nth;
    err_ = err;
    fired_ = false;
    failOn_ = false;
}

void DosFaults::FailFrom(DosCall call, int nth, int err) {
    FailNth(call, nth, err);
    failOn_ = true;
}

void DosFaults::BeforeNth(DosCall call, int nth, std::function<void()> action) {
    actionCall_ = call;
    actionAt_ = counts_[Index(call)] + nth;
    action_ = std::move(action);
}

void DosFaults::Reset() {
    actionAt_ = 0;
    action_ = nullptr;
    counts_ = {};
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
    const int n = ++counts_[Index(call)];
    if (actionAt_ != 0 && call == actionCall_ && n == actionAt_) {
        actionAt_ = 0;
        const std::function<void()> action = std::move(action_);
        action_ = nullptr;
        if (action) action();
    }
    if (watch_) watch_(call);
    if (failAt_ == 0 || call != call_ || n < failAt_ || (n > failAt_ && !failOn_)) return 0;
    fired_ = true;
    return err_;
}

}  // namespace wyn
