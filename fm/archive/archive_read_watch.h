// What follows a long reading of an archive: asked after each block read with
// the bytes read so far and the archive's size; true stops the reading.
#pragma once

#include <cstdint>
#include <functional>

namespace wyn {

using ArchiveReadWatch = std::function<bool(uint64_t done, uint64_t total)>;

}  // namespace wyn
