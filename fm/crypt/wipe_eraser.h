// The eraser of the encryption commands: the wipe and erase of the delete
// commands (fm/ops/wipe.h), with its failure reported. The encryption job asks
// the read-only question and clears the attributes itself, so none of the
// delete commands' questions apply. A failed pass ends the wipe and the file
// is not erased.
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
