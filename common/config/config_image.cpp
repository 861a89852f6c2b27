/*
 * Lays out and checks the configuration image: a length-prefixed banner, the encoded ConfigRecord
 * at kConfigRecordOffset, and a CRC-32 of the record at kConfigChecksumOffset. BuildConfigImage
 * writes these into a zero-filled buffer. ParseConfigImage rejects short or mismatched input
 * before decoding, so out changes only on Ok.
 */
#include "common/config/config_image.h"

#include "common/byte_fields.h"
#include "common/crc32.h"

namespace wyn {
namespace {
constexpr char kBanner[] = "WynFM Configuration File - The Kestral Shell v0.05\xE0 by Kestral Works";
static_assert(sizeof kBanner - 1 == 68, "the banner line is 68 characters");
}  // namespace

std::string_view ConfigBannerText() { return std::string_view(kBanner, sizeof kBanner - 1); }

// The checksum is seeded with 0 and covers only the record, so the banner is never checked.
uint32_t ConfigChecksum(std::span<const uint8_t> recordBytes) { return Crc32Update(recordBytes, 0); }

std::vector<uint8_t> BuildConfigImage(const ConfigRecord& rec) {
    std::vector<uint8_t> image(kConfigFileSize, 0);
    std::span<uint8_t> b(image);
    const std::string_view text = ConfigBannerText();
    // For the 68-character banner this byte is 70.
    b[0] = static_cast<uint8_t>(text.size() + 2);
    b[1] = 0x08;
    for (size_t i = 0; i < text.size(); ++i) b[2 + i] = static_cast<uint8_t>(text[i]);
    b[2 + text.size()] = 0x1A;

    std::span<uint8_t, ConfigRecord::kSize> record = b.subspan<kConfigRecordOffset, ConfigRecord::kSize>();
    EncodeConfigRecord(rec, record);
    Put32(b, kConfigChecksumOffset, ConfigChecksum(record));
    return image;
}

ConfigImageStatus ParseConfigImage(std::span<const uint8_t> bytes, ConfigRecord& out) {
    if (bytes.size() < kConfigFileSize) return ConfigImageStatus::Short;
    std::span<const uint8_t, ConfigRecord::kSize> record = bytes.subspan<kConfigRecordOffset, ConfigRecord::kSize>();
    // Bytes beyond kConfigFileSize are ignored.
    if (ConfigChecksum(record) != Get32(bytes, kConfigChecksumOffset)) return ConfigImageStatus::BadChecksum;
    DecodeConfigRecord(record, out);
    return ConfigImageStatus::Ok;
}

}  // namespace wyn
