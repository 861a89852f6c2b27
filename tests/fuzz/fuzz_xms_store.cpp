// The extended-memory store a launcher session leaves beside its session file.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/mem/xms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wyn::ExtendedMemory xms(8);
    xms.SetMaxHandles(8);
    const int rc = xms.RestoreFrom(std::span<const uint8_t>(data, size));
    if (rc != 0 && xms.HandlesInUse() != 0) std::abort();  // a refused store restores nothing
    if (xms.FreeKb() > xms.CapacityKb() || xms.HandlesInUse() > 8) std::abort();
    // What was restored saves back to a store that restores the same.
    wyn::ExtendedMemory again(8);
    if (again.RestoreFrom(xms.StoreBytes()) != 0 || again.HandlesInUse() != xms.HandlesInUse()) std::abort();
    return 0;
}
