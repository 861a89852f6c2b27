// Loading and saving WYNFM.CFG. The file operations go through ConfigStore so
// the decisions (which message, when to fall back to defaults, how a save
// replaces the file) do not depend on where the bytes live; DosConfigStore
// is the store over the DOS file layer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "platform/dos/dos.h"

namespace wyn {

class Dos;

// The file services a load or save needs, with DOS result codes (0 = success).
class ConfigStore {
public:
    virtual ~ConfigStore() = default;
    // The attribute byte of an existing file or directory; nullopt when there is none.
    virtual std::optional<uint8_t> Attributes(const std::string& path) = 0;
    // Opens the file and reads n bytes into out. When the file is shorter, out holds
    // what there was and the result is kDosReadPastEnd.
    virtual DosCode ReadFile(const std::string& path, size_t n, std::vector<uint8_t>& out) = 0;
    virtual DosCode Delete(const std::string& path) = 0;
    // Never replaces an existing target.
    virtual DosCode Rename(const std::string& from, const std::string& to) = 0;
    // Gives the file at path (there or not) this whole content in one step: on
    // any failure the old content stays, and no other name is ever written.
    virtual DosCode ReplaceWhole(const std::string& path, std::span<const uint8_t> bytes) = 0;
};

// Shows a message with one Ok button ("|" separates its lines).
using ConfigMessage = std::function<void(const std::string& text)>;

struct ConfigFiles {
    ConfigStore& store;
    std::string path;  // ConfigFilePath()
    ConfigMessage showMessage;
};

enum class ConfigLoadResult {
    Loaded,           // the file was good
    CreatedDefaults,  // no file: defaults, and a new file was written
    ReadFailed,       // the read error was shown; defaults in force
    Damaged,          // wrong checksum: defaults in force, silently
};

// Fills rec from the file, or with the defaults when the file is missing,
// unreadable or damaged; then puts its colours into the live table. A damaged
// or unreadable file is first kept as WYNFM.BAK, and is never replaced when
// that copy cannot be made. Never fails.
ConfigLoadResult LoadConfig(const ConfigFiles& files, ConfigRecord& rec, ColourTable& colours);

// Takes the live colours into rec, then replaces the whole file in one step
// (see ConfigStore::ReplaceWhole), so a failed write never leaves a damaged
// WYNFM.CFG. Shows the save error on failure. Returns
// the DOS result code.
DosCode SaveConfig(const ConfigFiles& files, ConfigRecord& rec, const ColourTable& colours);

// The store over the DOS file layer.
class DosConfigStore final : public ConfigStore {
public:
    explicit DosConfigStore(Dos& dos) : dos_(dos) {}
    std::optional<uint8_t> Attributes(const std::string& path) override;
    DosCode ReadFile(const std::string& path, size_t n, std::vector<uint8_t>& out) override;
    DosCode Delete(const std::string& path) override;
    DosCode Rename(const std::string& from, const std::string& to) override;
    // Keeping the file's owner, mode and other names.
    DosCode ReplaceWhole(const std::string& path, std::span<const uint8_t> bytes) override;

private:
    Dos& dos_;
};

}  // namespace wyn
