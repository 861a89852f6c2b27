#include "common/config/config_file.h"

#include "common/config/config_image.h"
#include "common/config/config_path.h"
#include "platform/dos/dos.h"

namespace wyn {
namespace {

void Show(const ConfigFiles& files, const std::string& text) {
    if (files.showMessage) files.showMessage(text);
}

// The middle line names the cause where a limit of the process explains the code.
void ShowReadError(const ConfigFiles& files, DosCode code) {
    Show(files, "Error reading configuration file.|" + LimitCause(code) + "|DOS Return Code " +
                    std::to_string(DosErrorNumber(code)) + ".");
}

void ShowSaveError(const ConfigFiles& files, DosCode code) {
    Show(files, "Error saving configuration file.|" + LimitCause(code) + "|DOS Return Code " +
                    std::to_string(DosErrorNumber(code)) + ".");
}

// Moves the file aside as WYNFM.BAK (an older copy there goes).
DosCode KeepBackup(const ConfigFiles& files) {
    const std::string bak = ConfigBackupPath(files.path);
    if (files.store.Attributes(bak)) {
        if (DosCode rc = files.store.Delete(bak); rc != kDosOk) return rc;
    }
    return files.store.Rename(files.path, bak);
}

// Defaults into the record and the live table, then a new file - unless the old
// one is still there and could not be put aside.
void UseDefaults(const ConfigFiles& files, ConfigRecord& rec, ColourTable& colours, bool oldFileThere) {
    SetDefaultConfig(rec);
    // The save takes its colours from the live table, so it must hold the defaults first.
    ApplyColours(rec, colours);
    if (oldFileThere) {
        if (DosCode rc = KeepBackup(files); rc != kDosOk) {
            ShowSaveError(files, rc);
            return;
        }
    }
    IgnoreError(SaveConfig(files, rec, colours));  // a failed save has shown its own message
    ApplyColours(rec, colours);
}

}  // namespace

ConfigLoadResult LoadConfig(const ConfigFiles& files, ConfigRecord& rec, ColourTable& colours) {
    const std::optional<uint8_t> attr = files.store.Attributes(files.path);
    if (!attr) {
        UseDefaults(files, rec, colours, false);
        return ConfigLoadResult::CreatedDefaults;
    }
    if (*attr & kAttrDirectory) {
        // A directory in the file's place: nothing can be read or written there.
        ShowReadError(files, kDosAccessDenied);
        SetDefaultConfig(rec);
        ApplyColours(rec, colours);
        return ConfigLoadResult::ReadFailed;
    }

    std::vector<uint8_t> bytes;
    DosCode rc = files.store.ReadFile(files.path, kConfigFileSize, bytes);
    if (rc == kDosOk && bytes.size() < kConfigFileSize) rc = kDosReadPastEnd;
    if (rc != kDosOk) {
        ShowReadError(files, rc);
        UseDefaults(files, rec, colours, true);
        return ConfigLoadResult::ReadFailed;
    }
    ConfigRecord loaded;
    if (ParseConfigImage(bytes, loaded) != ConfigImageStatus::Ok) {
        UseDefaults(files, rec, colours, true);
        return ConfigLoadResult::Damaged;
    }
    rec = std::move(loaded);
    ApplyColours(rec, colours);
    return ConfigLoadResult::Loaded;
}

DosCode SaveConfig(const ConfigFiles& files, ConfigRecord& rec, const ColourTable& colours) {
    CaptureColours(colours, rec);
    const std::vector<uint8_t> image = BuildConfigImage(rec);

    DosCode rc = kDosOk;
    const std::optional<uint8_t> attr = files.store.Attributes(files.path);
    if (attr && (*attr & (kAttrReadOnly | kAttrDirectory))) rc = kDosAccessDenied;
    if (rc == kDosOk) rc = files.store.ReplaceWhole(files.path, image);
    if (rc != kDosOk) ShowSaveError(files, rc);
    return rc;
}

}  // namespace wyn
