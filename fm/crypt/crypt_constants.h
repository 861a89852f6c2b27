// The fixed values of the encrypted file format. Every encrypted file written
// by any build depends on them: changing one makes existing files unreadable
// (they would no longer be recognised, or would decipher to garbage).
// NEVER CHANGE ANY VALUE IN THIS FILE.
//
// The cipher they feed is a byte XOR with short repeating rings. It keeps a
// file from casual reading; it does not stand up to a determined attacker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wyn::crypt {

// Deciphered values of the two words at offsets 100 and 102 that mark a file as ours.
constexpr uint16_t kCheckWordA = 0x5E17;
constexpr uint16_t kCheckWordB = 0xC0DA;

// The two fixed rings mixed into every byte. Their lengths (13 and 17) are
// coprime, so together they repeat only every 221 bytes.
constexpr std::array<uint8_t, 13> kRingP = {0x3A, 0xC5, 0x71, 0x0E, 0x9B, 0x64, 0xD2,
                                             0x2F, 0x88, 0x15, 0xE7, 0x4C, 0xB0};
constexpr std::array<uint8_t, 17> kRingQ = {0x6D, 0x12, 0xF4, 0x89, 0x37, 0xAE, 0x50, 0xCB, 0x04,
                                             0x9F, 0x23, 0x7A, 0xE1, 0x56, 0xBD, 0x48, 0x0C};

// The key of the enciphered header part (bytes 100..134).
constexpr std::array<uint8_t, 3> kHeaderKey = {0x4B, 0x9D, 0x27};

// The readable banner at the start of every encrypted file; typing the file on
// a console shows it and stops at the Ctrl-Z.
constexpr std::string_view kBanner = "The Kestral Shell v0.05\n\rEncrypted File\n\r\n\r\x1A";

}  // namespace wyn::crypt
