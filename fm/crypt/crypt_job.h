// Encrypting and decrypting files in place, one command's worth of files.
//
// A file is only ever replaced by a complete, checked copy: the new contents
// go to a private temporary file beside the source, which is read back and
// flushed to disk (the encrypted copy must decipher, and decode, to the plain
// data's size and CRC, the decrypted copy match the header's; without
// compression each piece is read back as soon as it is written, with it the
// copy after the flush). The copy then
// takes the file's name in one swap, and only after that is the original wiped
// and erased under a private name of its own: whenever the program stops, the
// name holds one whole version, the old or the new. Any failure before the swap,
// Esc included, removes the temporary file and leaves the source as it was.
#pragma once

#include <time.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "fm/crypt/crypt_header.h"
#include "fm/operation_support/delete_progress.h"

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
    KeptAside,    // neither version has the name: both are kept under other names (told)
    OriginalKept, // the new contents have the name; the original could not be erased and is kept aside (told)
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
    // One file each; a failure that left the file unchanged asks the failure
    // question (shared with the eraser's), and Retry treats the file afresh.
    CryptFileResult EncryptFile(const Password& password, std::string_view path);
    CryptFileResult DecryptFile(const Password& password, std::string_view path);

    // Set by Cancel at a read-only question, by Esc during a file or by Stop at a
    // failure, in the operation's one stop value the eraser holds: no later file
    // is touched.
    bool Stopped() const { return eraser_.Cancelled(); }
    int FilesDone() const { return filesDone_; }
    uint8_t WindowLayout() const;

private:
    CryptFileResult EncryptOnce(const Password& password, std::string_view path);
    CryptFileResult DecryptOnce(const Password& password, std::string_view path);
    // Runs one try after another until the file is treated or the failure question is answered.
    template <typename Try>
    CryptFileResult WithRetry(Try attempt);
    // The new contents in a private file beside path; returns its DOS path ("" on failure, reported).
    std::string CreateTemp(std::string_view path, class DosFile& out);
    // Renames from to a fresh private name for an original set aside (in aside).
    bool RenameAside(const std::string& from, std::string& aside);
    enum class Placed : uint8_t {
        Yes,       // the copy has the name; the original is at oldAt
        No,        // nothing changed
        NameFree,  // the original is at oldAt and the copy could take neither its name nor give it back
    };
    // Gives the checked copy the name of the original it was made from (still open).
    Placed PutInPlace(const std::string& tempPath, const std::string& path, const struct DosDirEntry& source,
                      const class DosFile& original, std::string& oldAt);
    void Discard(const std::string& tempPath);
    // Tells a sweep whose original the set-aside file is.
    void MarkAside(const std::string& asidePath, const struct DosDirEntry& source);
    void Unclaim(const std::string& path);
    // Once for each directory a job writes into: what a stopped run left there.
    void SweepBeside(const std::string& path);
    static bool SetAsideIsDone(const struct DosSetAside& a);
    // Says what became of a file. One left unchanged by a failure is kept for
    // the failure question (asked once the try is over); the rest is told at once.
    // reason: the failure question's reason line (the host's last error when empty).
    void Report(std::string_view what, std::string_view path, std::string_view outcome, std::string reason = {});
    // The file to work on: path's own entry, or for a symbolic link the file it
    // names, in that file's own directory, so the link goes on naming it. Skipped
    // for what is no file; LeftAlone (reported) for a link that leads nowhere.
    CryptFileResult FileToTreat(std::string& path, struct DosDirEntry& entry);
    // Whether the open file has other names, which would go on holding the
    // contents it had; reported as the reason it is left alone. `kept` says
    // what those names would keep.
    bool RefusedForOtherNames(const class DosFile& file, const std::string& path, std::string_view kept);
    // Gives the checked copy the source's name and permissions (and, decrypting,
    // its attributes), then wipes and erases the source.
    // Left alone (through the failure question) when the source changed since it
    // was opened as `opened`.
    CryptFileResult Finish(const std::string& tempPath, const std::string& path, const struct DosDirEntry& source,
                           class DosFile& original, const struct DosSourceState& opened, std::optional<uint16_t> newAttr);
    // The failure question for a source that changed while it was read.
    void ReportChanged(const std::string& path);
    static bool SourceChanged(const class DosFile& source, const struct DosSourceState& opened);
    void FileDone();

    const Dos& dos_;
    OpUi& ui_;
    DeleteProgress& eraser_;
    DeleteView* view_;
    int files_;
    bool deleteDefaultsToYes_;
    uint8_t method_ = kMethodQuick;
    bool windowShown_ = false;
    bool readOnlyAll_ = false;
    // The file in hand's read-only question was answered Yes: its retry does not
    // ask again. A try that failed before the question leaves it unanswered.
    bool readOnlyAnswered_ = false;
    // The failure of the try in hand that left its file unchanged: the question's text and reason.
    std::optional<std::pair<std::string, std::string>> failure_;
    int filesDone_ = 0;
    bool encrypting_ = true;
    struct timespec since_ {};  // when the job began: only what is older is swept
    std::set<std::string> swept_;  // DOS directories already swept
};

}  // namespace wyn
