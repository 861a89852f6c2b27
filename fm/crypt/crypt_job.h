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

namespace wyn {

class Dos;
class Password;

// What a job needs from the screen.
class CryptUi {
public:
    virtual ~CryptUi() = default;
    virtual void ShowMessage(std::string_view text) = 0;
    // 0 Yes, 1 No, 2 Cancel, 3 All.
    virtual uint8_t AskYesNoCancelAll(std::string_view text, uint8_t defaultButton) = 0;
    // Reads a waiting key, if any; true when it was Esc (other keys are dropped).
    virtual bool EscPressed() = 0;
    virtual void OpenWindow(uint8_t layout, int files) = 0;
    virtual void ShowPath(std::string_view path) = 0;
    virtual void ShowProgress(int filesDone, int files, uint64_t bytesDone, uint64_t bytesTotal) = 0;
    virtual void CloseWindow() = 0;
};

// The delete-and-wipe engine as the job uses it: one file, overwritten as the
// wipe method says (1 none, 2 one pass, 3 seven passes) and then erased.
class FileEraser {
public:
    virtual ~FileEraser() = default;
    // True when the file is gone. The engine reports its own failures.
    virtual bool EraseFile(std::string_view path, uint8_t wipeMethod, bool showWindow) = 0;
};

enum class CryptFileResult : uint8_t {
    Done,
    Skipped,      // missing, a directory, or kept at the read-only question
    Refused,      // decrypting: not encrypted, or a wrong password
    LeftAlone,    // a failure or Esc: the source is unchanged and no temporary file is left
    KeptAside,    // the source is gone or spoilt but the new contents are kept under another name
};

class CryptJob {
public:
    CryptJob(const Dos& dos, CryptUi& ui, FileEraser& eraser, int files, uint8_t wipeMethod,
             bool deleteDefaultsToYes);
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
    // Erases the source and gives the checked copy its name (and, decrypting, its attributes).
    CryptFileResult Finish(const std::string& tempPath, const std::string& path, const struct DosDirEntry& source,
                           bool showEraseWindow, std::optional<uint16_t> newAttr);
    void FileDone();

    const Dos& dos_;
    CryptUi& ui_;
    FileEraser& eraser_;
    int files_;
    uint8_t wipeMethod_;
    bool deleteDefaultsToYes_;
    uint8_t method_ = kMethodQuick;
    bool windowShown_ = false;
    bool stopped_ = false;
    bool readOnlyAll_ = false;
    int filesDone_ = 0;
};

}  // namespace wyn
