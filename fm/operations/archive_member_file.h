// The member under the cursor of an archive panel, unpacked into a private
// temporary file so the viewers can show it without extracting the archive.
#pragma once

#include <memory>
#include <string>

#include "common/line_source.h"
#include "fm/operation_support/op_context.h"
#include "platform/fd_io.h"
#include "platform/proc/private_temp_file.h"

namespace wyn {

struct FileEntry;

struct UnpackedMember {
    // Members unpacked here go to a private file; those an archiver unpacked are held
    // open only (their private folder is gone already).
    PrivateTempFile file;
    UniqueFd unpacked;
    std::string shownName;  // ARCHIVE.TGZ:\DIR\NAME.TXT, as the viewer's status shows it
    int DataFd() const { return unpacked.Valid() ? unpacked.Get() : file.Fd(); }
};

// Unpacks the panel entry's member. Returns "" on success, else the message to show
// (nothing is left behind).
std::string UnpackPanelMember(OpContext& ctx, const FileEntry& entry, UnpackedMember& out);

// The unpacked member's bytes for the viewers, read through their own handle.
class UnpackedLineSource final : public LineSource {
public:
    explicit UnpackedLineSource(const UnpackedMember& member);
    SourceSize Size() override;
    DosCode ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) override;

private:
    UniqueFd fd_;  // its own descriptor: each viewer closes the source it was given
    int64_t size_ = -1;
    DosCode openError_ = kDosOk;
};

}  // namespace wyn
