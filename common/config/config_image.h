// WYNFM.CFG as bytes: an 81-byte banner (String[80]), the CRC-32 of the record
// (start 0, no final complement) and the 11828-byte record - 11913 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/config/config_record.h"

namespace wyn {

constexpr size_t kConfigFileSize = 11913;
constexpr size_t kConfigChecksumOffset = 81;
constexpr size_t kConfigRecordOffset = 85;

// The 68-character banner line (CP437; the version's alpha is E0h). The file
// holds it between 08h and 1Ah so that TYPE shows just this line.
std::string_view ConfigBannerText();

// Checksum of the record's bytes: CRC-32 from 0 without the final complement.
uint32_t ConfigChecksum(std::span<const uint8_t> recordBytes);

// The whole file image of a record.
std::vector<uint8_t> BuildConfigImage(const ConfigRecord& rec);

enum class ConfigImageStatus {
    Ok,           // the record was decoded into out
    Short,        // fewer than 11913 bytes
    BadChecksum,  // the stored checksum does not match the record
};

// Reads a file image (bytes past 11913 are ignored, as the file is read as one
// 11913-byte record). out is changed only when the result is Ok.
ConfigImageStatus ParseConfigImage(std::span<const uint8_t> bytes, ConfigRecord& out);

}  // namespace wyn
