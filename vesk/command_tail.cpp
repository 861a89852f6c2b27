/*
 * Rebuilds a DOS command tail from host arguments, joined by single blanks with empty or
 * blank-holding ones requoted, then cuts it into words at runs of characters up to 20h.
 */
#include "vesk/command_tail.h"

namespace wyn::vesk {

namespace {

bool IsTailSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::vector<std::string> DosWordsFromArgs(const std::vector<std::string>& args) {
    std::string tail;
    for (const std::string& a : args) {
        bool hasSeparator = a.empty();
        for (char c : a)
            if (IsTailSeparator(c)) hasSeparator = true;
        if (!tail.empty()) tail += ' ';
        // An argument with a quote of its own was quoted for DOS already.
        if (hasSeparator && a.find('"') == std::string::npos) tail += '"' + a + '"';
        else tail += a;
    }
    std::vector<std::string> words;
    size_t i = 0;
    // Quotes stay in the words and do not hold them together: the argument a b becomes the tail "a
    // b" and the words "a and b".
    while (i < tail.size()) {
        while (i < tail.size() && IsTailSeparator(tail[i])) ++i;
        size_t j = i;
        while (j < tail.size() && !IsTailSeparator(tail[j])) ++j;
        if (j > i) words.push_back(tail.substr(i, j - i));
        i = j;
    }
    return words;
}

}  // namespace wyn::vesk
