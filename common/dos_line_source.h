// LineFile over a file opened through the DOS services.
#pragma once

#include <memory>
#include <string_view>

#include "common/line_file.h"
#include "platform/dos/dos.h"

namespace wyn {

class DosLineSource final : public LineSource {
public:
    explicit DosLineSource(DosFile file) : file_(std::move(file)) {}
    SourceSize Size() override;
    DosCode ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) override;

private:
    DosFile file_;
    int64_t pos_ = -1;  // where the handle stands, -1 when unknown
};

// Opens a file read-only and indexes it. nullptr when memory runs out; otherwise the file,
// whose Error() holds the DOS code of a failed open or read (kLineNotRegular for a handle
// that cannot seek, such as a pipe or a device). Its name is the expanded path.
std::unique_ptr<LineFile> OpenLineFile(const Dos& dos, std::string_view path, const LineFileOptions& options = {});

}  // namespace wyn
