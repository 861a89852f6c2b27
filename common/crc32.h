// CRC-32 with the reflected polynomial EDB88320h (the ZIP/Ethernet table).
// Callers choose the start value and whether to complement the result: the
// configuration file starts at 0 and keeps the register as it is.
#pragma once

#include <cstdint>
#include <span>

namespace wyn {

// One step: register := (register shr 8) xor table[(register xor byte) and FFh].
uint32_t Crc32Update(uint8_t byte, uint32_t reg);
// The same step over every byte of data, in order.
uint32_t Crc32Update(std::span<const uint8_t> data, uint32_t reg);

}  // namespace wyn
