#include "platform/dos/dos_faults.h"

namespace wyn {

void DosFaults::FailNth(DosCall call, int nth, int err) {
    call_ = call;
    failAt_ = counts_[Index(call)] + nth;
    err_ = err;
    fired_ = false;
}

void DosFaults::Reset() {
    counts_ = {};
    failAt_ = 0;
    err_ = 0;
    fired_ = false;
    listings_ = 0;
    watch_ = nullptr;
}

int DosFaults::Hit(DosCall call) {
    const int n = ++counts_[Index(call)];
    if (watch_) watch_(call);
    if (failAt_ == 0 || call != call_ || n != failAt_) return 0;
    fired_ = true;
    return err_;
}

}  // namespace wyn
