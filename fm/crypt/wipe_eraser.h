// The eraser the encryption commands use until the delete-and-wipe engine of
// the delete commands can be handed to them: the same wipe passes (none; one
// pass of FFh; seven passes FFh 00h FFh 00h FFh 00h F6h), written over the
// whole file in place, flushed, then the erase. A failed pass ends the wipe
// and the file is not erased.
#pragma once

#include <functional>
#include <string_view>

#include "fm/crypt/crypt_job.h"

namespace wyn {

class Dos;

class WipeEraser final : public FileEraser {
public:
    using Report = std::function<void(std::string_view text)>;
    WipeEraser(const Dos& dos, Report report) : dos_(dos), report_(std::move(report)) {}
    bool EraseFile(std::string_view path, uint8_t wipeMethod, bool showWindow) override;

private:
    const Dos& dos_;
    Report report_;
};

}  // namespace wyn
