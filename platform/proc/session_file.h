// The resident launcher's session record as a file: "ds:$XXXX" names the paragraph, which
// names a 3423-byte file in a per-user runtime folder (mode 0700, owned by the user), opened
// without following links. The record is read and written whole at offset 0 (never mapped:
// a file cut short by someone else must be a failed read, not a bus error), so each side
// loads it after the other has run and stores what it changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_code.h"
#include "platform/fd_io.h"

namespace wyn {

class Environment;

inline constexpr size_t kSessionRecordSize = 3423;

// "ds:$1A2B" -> 0x1A2B: exactly 8 characters, four upper-case hexadecimal digits.
std::optional<uint16_t> ParseSessionParameter(std::string_view arg);
std::string SessionParameter(uint16_t paragraph);

// The per-user runtime folder: $XDG_RUNTIME_DIR/wyn, else /tmp/wyn-<uid>; made when missing.
// Refused (kDosAccessDenied) unless it is a real folder owned by the user and closed to others.
// On success dirFd holds an open descriptor of it.
[[nodiscard]] DosCode OpenSessionDirectory(const Environment& env, UniqueFd& dirFd, std::string* path = nullptr);

class SessionFile {
public:
    SessionFile() = default;
    SessionFile(SessionFile&& o) noexcept;
    SessionFile& operator=(SessionFile&& o) noexcept;
    SessionFile(const SessionFile&) = delete;
    SessionFile& operator=(const SessionFile&) = delete;
    ~SessionFile();

    // Opens the record of a paragraph. With create, makes a new zero-filled one
    // (kDosFileExists when it is there already). A file of another size, not a regular file,
    // a link or another user's file is refused.
    [[nodiscard]] static DosCode Open(const Environment& env, uint16_t paragraph, bool create, SessionFile& out);
    // Makes a new record under a paragraph not in use yet.
    [[nodiscard]] static DosCode CreateFresh(const Environment& env, SessionFile& out);

    bool IsOpen() const { return fd_.Valid(); }
    // The record as last loaded or changed here.
    uint8_t* Data() { return data_.data(); }
    const uint8_t* Data() const { return data_.data(); }
    // Reads the record from the file again (Open has read it once). kDosBadFormat when the
    // file no longer holds a whole record; Data() then keeps what it held.
    [[nodiscard]] DosCode Load();
    // Writes Data() to the file. Returns a DOS code.
    [[nodiscard]] DosCode Store();
    static constexpr size_t Size() { return kSessionRecordSize; }
    uint16_t Paragraph() const { return paragraph_; }
    // The runtime folder it lives in (other per-session files go beside it).
    const std::string& Directory() const { return dir_; }
    std::string FileName() const;
    // Removes the file (Data() stays as it was).
    [[nodiscard]] DosCode Remove();

    // Small files that travel with the record, beside it as "<record>.<suffix>" (the DOS
    // screen, the full current directory): written whole or not at all, and read only
    // when they are the user's own regular files no larger than limit.
    [[nodiscard]] DosCode WriteCompanion(std::string_view suffix, std::string_view bytes) const;
    std::optional<std::string> ReadCompanion(std::string_view suffix, size_t limit) const;
    void RemoveCompanion(std::string_view suffix) const;
    void Close();

private:
    std::string CompanionName(std::string_view suffix) const;

    UniqueFd fd_;
    std::array<uint8_t, kSessionRecordSize> data_{};
    uint16_t paragraph_ = 0;
    std::string dir_;
};

}  // namespace wyn
