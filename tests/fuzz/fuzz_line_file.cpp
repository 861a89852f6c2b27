// LineFile over arbitrary bytes must agree with the plain reading of them:
// the line count, every line read in order, any line reached by number, and
// the first line holding a search text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/byte_scan.h"
#include "common/line_file.h"
#include "tests/support/line_reference.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(wyn::AsciiUpper(static_cast<uint8_t>(c)));
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // Small blocks and reads put their boundaries everywhere in a short input.
    const size_t block = 256 + (data[0] & 7u) * 37;
    const size_t read = block * (1 + data[1] % 4u);
    const size_t needleLen = 1 + data[2] % 4u;
    const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
    const auto ref = wyn::test::ReferenceLines(bytes, block);

    wyn::LineFileOptions o;
    o.blockSize = block;
    o.readSize = read;
    auto lf = wyn::LineFile::Open(std::make_unique<wyn::MemoryLineSource>(bytes), "FUZZ", o);
    Check(lf != nullptr);
    Check(lf->Error() == wyn::kLineOk);
    const int64_t total = lf->TotalLines();
    Check(total == static_cast<int64_t>(ref.size()));
    for (size_t i = 0; i < ref.size(); ++i) {
        Check(lf->ReadLine() == wyn::kLineOk);
        Check(lf->CurrentLine() == ref[i]);
    }
    Check(lf->ReadLine() == wyn::kLineEof);
    for (int64_t k = 0; k < 64 && total > 0; ++k) {
        const int64_t n = (k * 7919 + static_cast<int64_t>(data[1])) % total + 1;
        Check(lf->GoToLine(n) == wyn::kLineOk);
        Check(lf->CurrentLine() == ref[static_cast<size_t>(n - 1)]);
    }
    Check(lf->GoToLine(total + 1) == wyn::kLineReadPastEnd);

    // Search for a piece of the input's tail, from a line taken from the input too.
    std::string needle = bytes.substr(bytes.size() > needleLen ? bytes.size() - needleLen : 0);
    if (needle.find_first_of("\r\n") != std::string::npos || needle.empty()) return 0;
    const std::string upNeedle = Upper(needle);
    const int64_t from = total ? data[2] % total + 1 : 1;
    int64_t expect = 0;
    for (int64_t n = from; n <= total && !expect; ++n)
        if (Upper(ref[static_cast<size_t>(n - 1)]).find(upNeedle) != std::string::npos) expect = n;
    const int64_t got = lf->FindForward(from, needle, true, [&](int64_t n) {
        return lf->GoToLine(n) == wyn::kLineOk && Upper(lf->CurrentLine()).find(upNeedle) != std::string::npos;
    });
    Check(got == expect);
    return 0;
}
