/*
 * Every copy goes through Assign, which clears the buffer first and cuts the text at kMaxLength.
 */
#include "fm/crypt/password.h"

#include <algorithm>

#include "common/secure_zero.h"

namespace wyn {

Password& Password::operator=(const Password& other) {
    // Assign clears first, so assigning an object to itself would wipe the text before reading it.
    if (this != &other) Assign(other.view());
    return *this;
}

void Password::Assign(std::string_view text) {
    Clear();
    length_ = std::min(text.size(), kMaxLength);
    std::copy_n(text.begin(), length_, chars_.begin());
}

void Password::Take(std::string& text) {
    Assign(text);
    WipeString(text);
}

void Password::Clear() {
    SecureZero(chars_.data(), chars_.size());
    length_ = 0;
}

void WipeString(std::string& text) {
    // Growing the string to its capacity reaches bytes past the old size, which may still hold
    // earlier text.
    text.resize(text.capacity());
    SecureZero(text.data(), text.size());
    text.clear();
}

}  // namespace wyn
