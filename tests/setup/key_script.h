// Key sequences for the dialog tests written as words: "<Down>" is a named
// key, anything else is typed as it stands.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/input.h"

namespace wyn::test {

inline std::vector<uint8_t> Seq(std::initializer_list<std::string> words) {
    // One-byte codes for the named keys; <CtrlY> is the control code 25, and the shifted, Ctrl and
    // Alt function keys are offsets from their F1 codes.
    static const std::map<std::string, uint8_t> kNamed = {
        {"<Up>", key::kUp},         {"<Down>", key::kDown},     {"<Left>", key::kLeft},
        {"<Right>", key::kRight},   {"<Home>", key::kHome},     {"<End>", key::kEnd},
        {"<PgUp>", key::kPgUp},     {"<PgDn>", key::kPgDn},     {"<Tab>", key::kTab},
        {"<ShiftTab>", key::kShiftTab}, {"<Enter>", key::kEnter}, {"<Esc>", key::kEsc},
        {"<CtrlY>", 25},            {"<F1>", key::kF1},         {"<F2>", key::kF2},
        {"<F3>", key::kF3},         {"<F4>", key::kF4},         {"<F5>", key::kF5},
        {"<F9>", key::kF9},         {"<CtrlF9>", key::kCtrlF1 + 8}, {"<AltF2>", key::kAltF1 + 1},
        {"<ShiftF2>", key::kShiftF1 + 1}, {"<ShiftF8>", key::kShiftF1 + 7}, {"<AltO>", key::AltLetter('o')}, {"<AltC>", key::AltLetter('c')},
        {"<AltS>", key::AltLetter('s')}, {"<AltR>", key::AltLetter('r')}, {"<AltA>", key::AltLetter('a')},
    };
    std::vector<uint8_t> out;
    for (const std::string& w : words) {
        // "<Tab>*3" is the key three times.
        const size_t close = w.rfind('>');
        // A word is a named key only when it starts with '<' and its last '>' ends it or is
        // followed by '*': "<Tab>*3" has close 4, looks up "<Tab>" and repeats it three times,
        // while "a<b" or "<x>y" is typed as text.
        if (w.size() > 2 && w.front() == '<' && close != std::string::npos &&
            (close + 1 == w.size() || w[close + 1] == '*')) {
            const auto it = kNamed.find(w.substr(0, close + 1));
            if (it == kNamed.end()) throw std::invalid_argument("no key named " + w);
            // The count after '*' goes through std::stoi, so "<Tab>*" or a non-number throws, and
            // "*0" adds nothing.
            const int times = close + 1 == w.size() ? 1 : std::stoi(w.substr(close + 2));
            out.insert(out.end(), static_cast<size_t>(times), it->second);
        } else {
            // Other words are typed byte for byte, so "\b" queues byte 8.
            out.insert(out.end(), w.begin(), w.end());
        }
    }
    return out;
}

}  // namespace wyn::test
