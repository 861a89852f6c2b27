/*
 * Maps the numeric method of an ARC/PAK or ZIP header to the viewer's name for it through two
 * fixed tables indexed by method number; a number past a table's end gives "Unknown".
 */
#include "fm/archive/method_names.h"

#include <array>

namespace wyn {
namespace {

constexpr std::array<std::string_view, 12> kPakMethods = {
    "End of File", "Stored",   "Stored",   "Packed",   "Squeezed", "crunched",
    "crunched",    "crunched", "Crunched", "Squashed", "Crushed",  "Distilled"};

constexpr std::array<std::string_view, 10> kZipMethods = {
    "Stored", "Shrunk", "Reduced1", "Reduced2", "Reduced3", "Reduced4", "Imploded", "*Token*", "Deflate", "*reserv*"};

}  // namespace

std::string_view PakMethodName(uint8_t method) {
    return method < kPakMethods.size() ? kPakMethods[method] : "Unknown";
}

std::string_view ZipMethodName(uint16_t method) {
    return method < kZipMethods.size() ? kZipMethods[method] : "Unknown";
}

}  // namespace wyn
