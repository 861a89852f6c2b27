// Names of the packing methods as the archive viewer shows them.
#pragma once

#include <cstdint>
#include <string_view>

namespace wyn {

// ARC/PAK methods 0..11 ("End of File", "Stored", ... "Distilled"); "Unknown" beyond.
std::string_view PakMethodName(uint8_t method);
// ZIP methods 0..9 ("Stored", "Shrunk", ... "*reserv*"); "Unknown" beyond.
std::string_view ZipMethodName(uint16_t method);

}  // namespace wyn
