// One listed file or directory of a panel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wyn {

// An entry's description: most entries have none, so an empty one costs a
// pointer and a text lives in its own block, as the list of a large directory
// would otherwise carry an empty string object for every entry.
class EntryDescription {
public:
    EntryDescription() = default;
    EntryDescription(std::nullopt_t) {}
    EntryDescription(std::string text) : text_(std::make_unique<std::string>(std::move(text))) {}
    EntryDescription(const char* text) : EntryDescription(std::string(text)) {}
    EntryDescription(std::optional<std::string> text) {
        if (text) text_ = std::make_unique<std::string>(std::move(*text));
    }
    EntryDescription(const EntryDescription& o) : text_(o.text_ ? std::make_unique<std::string>(*o.text_) : nullptr) {}
    EntryDescription(EntryDescription&&) noexcept = default;
    EntryDescription& operator=(const EntryDescription& o) {
        if (this != &o) text_ = o.text_ ? std::make_unique<std::string>(*o.text_) : nullptr;
        return *this;
    }
    EntryDescription& operator=(EntryDescription&&) noexcept = default;
    EntryDescription& operator=(std::nullopt_t) {
        text_.reset();
        return *this;
    }

    bool has_value() const { return text_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *text_; }
    const std::string* operator->() const { return text_.get(); }
    std::string value_or(std::string_view fallback) const { return text_ ? *text_ : std::string(fallback); }
    void reset() { text_.reset(); }

    friend bool operator==(const EntryDescription& a, std::nullopt_t) { return !a.text_; }
    friend bool operator==(const EntryDescription& a, std::string_view b) { return a.text_ && *a.text_ == b; }

private:
    std::unique_ptr<std::string> text_;
};

// Kept small (56 bytes): a panel holds one for every entry of its directory.
struct FileEntry {
    std::string name;  // up to 12 characters: directories upper case, files lower case
    EntryDescription description;
    int64_t size = 0;    // bytes; the host can hold files past 2 GB
    uint32_t time = 0;   // packed DOS date (high word) and time (low word)
    uint8_t attr = 0;
    bool selected = false;

    bool IsDirectory() const { return (attr & 0x10) != 0; }
};

}  // namespace wyn
