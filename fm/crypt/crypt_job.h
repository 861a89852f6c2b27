// Encrypting and decrypting files in place, one command's worth of files.
//
// A file is only ever replaced by a complete, checked copy: the new contents
// go to a private temporary file beside the source, which is flushed to disk
// and read back (the encrypted copy is deciphered and decoded again, the
// decrypted copy checked against the header's size and CRC) before the source
// is erased through the wipe engine and the copy takes its name. Any failure,
// Esc included, removes the temporary file and leaves the source as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fm/crypt/crypt_header.h"
#include "fm/ops/delete_progress.h"

namespace wyn {

class DeleteProgress;
class DeleteView;
class Dos;
class OpUi;
class Password;

enum class CryptFileResult : uint8_t {
    Done,
    Skipped,      // missing, a directory, or kept at the read-only question
    Refused,      // decrypting: not encrypted, or a wrong password
    LeftAlone,    // a failure or Esc: the source is unchanged and no temporary file is left
    KeptAside,    // the source is gone or spoilt but the new contents are kept under another name
};

class CryptJob {
public:
    // The source files are erased through `eraser` with its wipe method; its
    // progress window (on `view`, none when null) is the job's window too.
    CryptJob(const Dos& dos, OpUi& ui, DeleteProgress& eraser, int files, bool deleteDefaultsToYes,
             DeleteView* view = nullptr);
    ~CryptJob();
    CryptJob(const CryptJob&) = delete;
    CryptJob& operator=(const CryptJob&) = delete;

    void OpenWindow();
    // 1 Quick, 2 Quick w/Compress.
    void SetMethod(int method);
    CryptFileResult EncryptFile(const Password& password, std::string_view path);
    CryptFileResult DecryptFile(const Password& password, std::string_view path);

    // Set by Cancel at a read-only question or by Esc during a file: no later file is touched.
    bool Stopped() const { return stopped_; }
    int FilesDone() const { return filesDone_; }
    uint8_t WindowLayout() const;

private:
    // The new contents in a private file beside path; returns its DOS path ("" on failure, reported).
    std::string CreateTemp(std::string_view path, class DosFile& out);
    void Discard(const std::string& tempPath);
    void Report(std::string_view what, std::string_view path, std::string_view outcome);
    // The file to work on: path's own entry, or for a symbolic link the file it
    // names, in that file's own directory, so the link goes on naming it. Skipped
    // for what is no file; LeftAlone (reported) for a link that leads nowhere.
    CryptFileResult FileToTreat(std::string& path, struct DosDirEntry& entry);
    // Whether the open file has other names, which would go on holding the
    // contents it had; reported as the reason it is left alone. `kept` says
    // what those names would keep.
    bool RefusedForOtherNames(const class DosFile& file, const std::string& path, std::string_view kept);
    // Erases the source and gives the checked copy its name and permissions (and,
    // decrypting, its attributes).
    CryptFileResult Finish(const std::string& tempPath, const std::string& path, const struct DosDirEntry& source,
                           std::optional<uint16_t> newAttr);
    void FileDone();

    const Dos& dos_;
    OpUi& ui_;
    DeleteProgress& eraser_;
    DeleteView* view_;
    int files_;
    bool deleteDefaultsToYes_;
    uint8_t method_ = kMethodQuick;
    bool windowShown_ = false;
    bool stopped_ = false;
    bool readOnlyAll_ = false;
    int filesDone_ = 0;
};

}  // namespace wyn
