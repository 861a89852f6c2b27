// A password held for one command: at most 20 characters in a fixed buffer
// that is overwritten with zeros when it is cleared or destroyed, so no copy
// outlives its use. It cannot be copied by accident; Take() moves text in and
// wipes the source string.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace wyn {

class Password {
public:
    static constexpr size_t kMaxLength = 20;

    Password() = default;
    explicit Password(std::string_view text) { Assign(text); }
    Password(const Password& other) { Assign(other.view()); }
    Password& operator=(const Password& other);
    ~Password() { Clear(); }

    void Assign(std::string_view text);
    // Takes the text of a string and overwrites the string's whole buffer with zeros.
    void Take(std::string& text);
    void Clear();

    std::string_view view() const { return {chars_.data(), length_}; }
    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    bool operator==(const Password& other) const { return view() == other.view(); }

private:
    std::array<char, kMaxLength> chars_{};
    size_t length_ = 0;
};

// Overwrites a string's whole buffer with zeros and empties it.
void WipeString(std::string& text);

}  // namespace wyn
