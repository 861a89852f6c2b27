// WYNFM.CFG images from outside: parsing must never read past a field, and a
// record that loads must survive writing and reading back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/config/config_image.h"
#include "common/config/config_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    std::span<const uint8_t> bytes(data, size);
    ConfigRecord rec;
    if (ParseConfigImage(bytes, rec) == ConfigImageStatus::Ok) {
        ConfigRecord again;
        if (ParseConfigImage(BuildConfigImage(rec), again) != ConfigImageStatus::Ok || !(again == rec)) std::abort();
    }
    // The record alone, whatever its checksum.
    std::vector<uint8_t> raw(ConfigRecord::kSize, 0);
    for (size_t i = 0; i < raw.size() && i < size; ++i) raw[i] = data[i];
    DecodeConfigRecord(std::span<const uint8_t, ConfigRecord::kSize>(raw.data(), raw.size()), rec);
    if (rec.UnzipOutputPath.size() > 127 || rec.IncludeMask.size() > 12 || rec.SaverCommand.size() > 40) std::abort();
    for (const FunctionKeyEntry& e : rec.FunctionKeys)
        if (e.label.size() > 8 || e.externalCommand.size() > 127) std::abort();
    std::vector<uint8_t> out(ConfigRecord::kSize, 0);
    EncodeConfigRecord(rec, std::span<uint8_t, ConfigRecord::kSize>(out.data(), out.size()));
    ConfigRecord back;
    DecodeConfigRecord(std::span<const uint8_t, ConfigRecord::kSize>(out.data(), out.size()), back);
    if (!(back == rec)) std::abort();
    return 0;
}
