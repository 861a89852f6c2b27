// Fuzz target: the dBase table reader over arbitrary bytes. Whatever the header
// claims, every record it accepts can be read and every field lies inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fm/view/dbf_table.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto t = wyn::OpenDbf(std::make_unique<wyn::MemoryLineSource>(bytes), "C:\\FUZZ.DBF");
    if (!t) return 0;
    Check(t->HeaderLength() <= size);
    Check(static_cast<uint64_t>(t->RecordCount()) * t->RecordLength() + t->HeaderLength() <= size);
    const uint32_t last = t->RecordCount();
    for (uint32_t n : {0u, 1u, last / 2, last, last + 1}) {
        const int rc = wyn::ReadDbfRecord(*t, n);
        if (last == 0) {
            Check(rc == wyn::kDbfNoRecords);
        } else {
            Check(rc == ((n >= 1 && n <= last) ? wyn::kDbfOk : wyn::kDbfOutOfRange));
        }
        for (int f = 0; f <= t->FieldCount() + 1; ++f) {
            const std::string text = wyn::DbfFieldText(*t, f);
            Check(f < 1 || f > t->FieldCount() ? text.empty() : text.size() == t->Field(f).length);
        }
    }
    return 0;
}
