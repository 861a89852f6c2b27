// One listed file or directory of a panel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wyn {

// A text an entry may have (its description, its host name): most entries have
// none, so an absent one costs a pointer and a text lives in its own block; the
// list of a large directory would otherwise carry an empty string object for
// every entry.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {}
    OptionalText(std::string text) : text_(std::make_unique<std::string>(std::move(text))) {}
    OptionalText(const char* text) : OptionalText(std::string(text)) {}
    OptionalText(std::optional<std::string> text) {
        if (text) text_ = std::make_unique<std::string>(std::move(*text));
    }
    OptionalText(const OptionalText& o) : text_(o.text_ ? std::make_unique<std::string>(*o.text_) : nullptr) {}
    OptionalText(OptionalText&&) noexcept = default;
    OptionalText& operator=(const OptionalText& o) {
        if (this != &o) text_ = o.text_ ? std::make_unique<std::string>(*o.text_) : nullptr;
        return *this;
    }
    OptionalText& operator=(OptionalText&&) noexcept = default;
    OptionalText& operator=(std::nullopt_t) {
        text_.reset();
        return *this;
    }

    bool has_value() const { return text_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *text_; }
    const std::string* operator->() const { return text_.get(); }
    std::string value_or(std::string_view fallback) const { return text_ ? *text_ : std::string(fallback); }
    void reset() { text_.reset(); }

    friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.text_; }
    friend bool operator==(const OptionalText& a, std::string_view b) { return a.text_ && *a.text_ == b; }

private:
    std::unique_ptr<std::string> text_;
};

// Kept small (80 bytes): a panel holds one for every entry of its directory.
struct FileEntry {
    std::string name;  // up to 12 characters: directories upper case, files lower case
    OptionalText description;
    int64_t size = 0;    // bytes; the host can hold files past 2 GB
    uint32_t time = 0;   // packed DOS date (high word) and time (low word)
    uint8_t attr = 0;
    bool selected = false;
    // A symbolic link on the host. A link to a directory is shown and entered as
    // one, but is picked, moved and deleted as the link it is.
    bool link = false;
    // In an archive panel, which of several members of one stored name this is (0 the
    // first), so that each is viewed as itself.
    uint8_t copy = 0;
    // The real name when `name` is not it byte for byte: an archive member whose
    // stored name is no valid 8.3 name; in a file panel the host name whenever it
    // is not the name shown (an alias, other letters).
    OptionalText hostName;
    // The host entry's identity when the panel was read (0: no listing gave one).
    // What an operation acts on is the entry with this host name and identity,
    // never whatever an alias stands for by then: another program may have added
    // a name that numbers the aliases anew, or put another file under the name.
    uint64_t device = 0;
    uint64_t inode = 0;

    bool IsDirectory() const { return (attr & 0x10) != 0; }
    // The name on the host (of a file panel's entry).
    const std::string& HostName() const { return hostName ? *hostName : name; }
    // Files, and links of any kind, can be selected; real directories cannot (in an
    // archive panel they can: see Markable).
    bool Selectable() const { return !IsDirectory() || link; }
};

}  // namespace wyn
