// A CryptTransfer endpoint over memory for the tests, with a failing read or
// write and an Esc at a chosen point, a read-back of what was written that
// can be turned off, fail, or give back a changed byte, and a restart that
// can fail.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fm/crypt/crypt_transfer.h"
#include "platform/dos/dos.h"

namespace wyn::test {

class MemoryCryptIo : public CryptTransfer::Io {
public:
    explicit MemoryCryptIo(std::vector<uint8_t> in) : input(std::move(in)) {}
    std::vector<uint8_t> input, output;
    size_t pos = 0;
    std::optional<size_t> failReadAt, failWriteAt, stopAt;
    bool readBack = true;
    // Offsets in the output: the read-back that covers it fails, or gives it back flipped.
    std::optional<size_t> failReadBackAt, flipReadBackAt;
    int calls = 0;
    bool failRestart = false;
    int restarts = 0;

    DosCode Read(std::span<uint8_t> buffer, size_t& got) override {
        got = 0;
        // A bad spot at failReadAt: any read that would deliver it (or start past it) fails.
        const size_t n = std::min(buffer.size(), input.size() - pos);
        if (failReadAt && (pos >= *failReadAt || pos + n > *failReadAt)) return kDosGeneralFailure;
        got = n;
        std::copy_n(input.begin() + static_cast<long>(pos), got, buffer.begin());
        pos += got;
        return kDosOk;
    }
    DosCode Write(std::span<const uint8_t> data) override {
        if (failWriteAt && output.size() + data.size() > *failWriteAt) return kDosDiskWriteError;
        output.insert(output.end(), data.begin(), data.end());
        return kDosOk;
    }
    bool CanReadBack() const override { return readBack; }
    DosCode ReadBack(std::span<uint8_t> into) override {
        if (into.size() > output.size()) return kDosReadPastEnd;
        const size_t from = output.size() - into.size();
        const auto covers = [&](std::optional<size_t> at) { return at && *at >= from && *at < output.size(); };
        if (covers(failReadBackAt)) return kDosGeneralFailure;
        std::copy_n(output.begin() + static_cast<long>(from), into.size(), into.begin());
        if (covers(flipReadBackAt)) into[*flipReadBackAt - from] ^= 0x01;
        return kDosOk;
    }
    DosCode Restart() override {
        if (failRestart) return kDosGeneralFailure;
        ++restarts;
        pos = 0;
        output.clear();
        return kDosOk;
    }
    bool Continue(uint64_t done, uint64_t) override {
        ++calls;
        return !(stopAt && done >= *stopAt);
    }
};

}  // namespace wyn::test
