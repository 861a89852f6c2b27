#include <string>

#include "kit/input.h"
#include "setup/function_keys.h"

namespace wyn {

std::string FunctionKeyName(int k, int shift) {
    static constexpr const char* kPrefix[] = {"", "", "Ctrl-", "Alt-", "Shift-"};
    return std::string(shift >= 1 && shift <= 4 ? kPrefix[shift] : "") + "F" + std::to_string(k);
}

namespace {
// The code of F2 alone, with Ctrl, with Alt and with Shift; F3..F9 follow each.
constexpr uint8_t kF2Codes[] = {key::kF2, key::kCtrlF1 + 1, key::kAltF1 + 1, key::kShiftF1 + 1};
}  // namespace

uint8_t FunctionKeyCode(int k, int shift) { return static_cast<uint8_t>(kF2Codes[shift - 1] + (k - 2)); }

bool FunctionKeyFromCode(uint8_t code, int& k, int& shift) {
    for (int s = kKeyAlone; s <= kKeyWithShift; ++s) {
        const uint8_t f2 = kF2Codes[s - 1];
        if (code >= f2 && code < f2 + 8) {
            k = code - f2 + 2;
            shift = s;
            return true;
        }
    }
    return false;
}

}  // namespace wyn
