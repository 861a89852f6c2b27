#include "fm/crypt/crypt_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

#include "common/crc32.h"
#include "common/path_in_text.h"
#include "fm/crypt/background_close.h"
#include "fm/crypt/crypt_probe.h"
#include "fm/crypt/crypt_transfer.h"
#include "fm/crypt/password.h"
#include "fm/file_services/entry_reason.h"
#include "fm/operation_support/file_bars_window.h"
#include "fm/operation_support/op_ui.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_copy.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_temp_names.h"

namespace wyn {
namespace {

using Outcome = CryptTransfer::Outcome;

constexpr std::string_view kNotEncrypted = "File not encrypted, or invalid|password entered.  File skipped.";
constexpr std::string_view kLeftUnchanged = "File left unchanged.";
// A message line holds 48 characters.
// From this size the last close of an erased original is left to a helper thread.
constexpr uint64_t kCloseInBackgroundFrom = 8u << 20;
// Attributes a file can be given back (never directory or volume label).
constexpr uint16_t kFileAttrMask = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// Source and sink of one transfer over DOS files, with Esc and the progress bar.
class FileIo final : public CryptTransfer::Io {
public:
    FileIo(DosFile& in, DosFile* out, OpUi& ui, DeleteProgress* progress, int filesDone, int files)
        : in_(in), out_(out), ui_(ui), progress_(progress), filesDone_(filesDone), files_(files),
          inStart_(in.Position()), outStart_(out != nullptr ? out->Position() : 0) {}

    DosCode Read(std::span<uint8_t> buffer, size_t& got) override { return in_.Read(buffer.data(), buffer.size(), got); }
    DosCode Write(std::span<const uint8_t> data) override {
        if (out_ == nullptr) return kDosOk;
        const DosCode rc = out_->Write(data.data(), data.size());
        // The copy must reach the disk before the source may go: start on it while
        // the rest is made, so the flush at the end has little left to wait for.
        if (rc == kDosOk && (unflushed_ += data.size()) >= kWriteBackStep) {
            out_->StartWriteBack();
            unflushed_ = 0;
        }
        return rc;
    }
    bool CanReadBack() const override { return out_ != nullptr; }
    DosCode ReadBack(std::span<uint8_t> into) override {
        // Back over the bytes just written and through them again, to where the next go.
        const auto n = static_cast<int64_t>(into.size());
        if (const DosCode rc = out_->Seek(-n, DosSeek::Current); rc != kDosOk) return rc;
        size_t got = 0;
        if (const DosCode rc = out_->Read(into.data(), into.size(), got); rc != kDosOk) return rc;
        return got == into.size() ? kDosOk : kDosReadPastEnd;
    }
    DosCode Restart() override {
        if (inStart_ < 0 || outStart_ < 0) return kDosInvalidFunction;
        if (const DosCode rc = in_.Seek(inStart_, DosSeek::Begin); rc != kDosOk) return rc;
        if (out_ == nullptr) return kDosOk;
        if (const DosCode rc = out_->Seek(outStart_, DosSeek::Begin); rc != kDosOk) return rc;
        unflushed_ = 0;
        return out_->Truncate();
    }
    bool Continue(uint64_t done, uint64_t total) override {
        // Key polls and redraws cost more than a block's work: only every so often.
        if (!ui_.ProgressDue()) return true;
        if (EscWaiting(ui_)) return false;
        if (progress_ != nullptr)
            progress_->UpdateProgress(filesDone_, files_, static_cast<int64_t>(done), static_cast<int64_t>(total));
        return true;
    }

private:
    DosFile& in_;
    static constexpr size_t kWriteBackStep = 8u << 20;
    DosFile* out_;  // null: the bytes are only checked
    size_t unflushed_ = 0;
    OpUi& ui_;
    DeleteProgress* progress_;  // null: no bar to move
    int filesDone_, files_;
    int64_t inStart_, outStart_;  // where Restart goes back to (-1: unknown)
};

std::string_view OutcomeText(Outcome o, bool encrypting) {
    switch (o) {
        case Outcome::CopyDiffers:
            return encrypting ? "The encrypted copy did not check out for" : "The decrypted copy did not check out for";
        case Outcome::Stopped: return "Stopped by Esc:";
        case Outcome::ReadFailed: return "Unable to read";
        case Outcome::WriteFailed: return "Unable to write the copy (disk full?) of";
        case Outcome::SourceChanged: return "File changed while it was read:";
        case Outcome::Damaged: return "Encrypted data is damaged in";
        case Outcome::Done: break;
    }
    return "";
}

// Whether the sizes in a header fit the file that holds it, before any byte is decoded.
bool Plausible(const CryptHeader& h, uint64_t fileSize) {
    if (fileSize != kCryptHeaderSize + h.DataBytes()) return false;
    if (!h.Compressed()) return h.storedSize == h.plainSize;
    // One coded symbol takes at least one bit and gives at most 60 bytes.
    return h.plainSize <= static_cast<uint64_t>(h.storedSize) * 8 * 60;
}

// The copy on disk holds exactly the header written and stored data that deciphers
// (and decodes) to the plain size and CRC the header names. When the bytes
// written were deciphered and decoded again as they went out, the disk has only
// to give those bytes back (their size and CRC).
// Done, Stopped (Esc while checking) or Damaged.
Outcome CheckEncryptedCopy(const Dos& dos, const std::string& tempPath, const CryptHeaderImage& written,
                           const Password& password, OpUi& ui, CryptTransfer::WrittenCheck writtenCheck) {
    if (writtenCheck == CryptTransfer::WrittenCheck::Failed) return Outcome::Damaged;
    DosFile f;
    if (dos.Open(tempPath, DosOpenMode::Read, f) != kDosOk) return Outcome::Damaged;
    CryptHeaderImage image{};
    size_t got = 0;
    if (f.Read(image.data(), image.size(), got) != kDosOk || got != image.size() || image != written)
        return Outcome::Damaged;
    const CryptHeader header = DecodeCryptHeader(image);
    if (!Plausible(header, static_cast<uint64_t>(f.Size()))) return Outcome::Damaged;
    // Every stored byte was read back from the copy as it was written.
    if (writtenCheck == CryptTransfer::WrittenCheck::ReadBack) return Outcome::Done;
    FileIo io(f, nullptr, ui, nullptr, 0, 0);
    CryptTransfer check;
    const Outcome o = writtenCheck == CryptTransfer::WrittenCheck::Passed ? check.CheckStored(io, header)
                                                                          : check.Decrypt(io, password, header);
    return o == Outcome::Done || o == Outcome::Stopped ? o : Outcome::Damaged;
}

// The decrypted copy on disk has the plain size and CRC of the header. Where
// the transfer read every byte back as it was written, only the size is left.
bool DecryptedCopyChecks(const Dos& dos, const std::string& tempPath, const CryptHeader& header,
                         CryptTransfer::WrittenCheck writtenCheck) {
    DosFile f;
    if (dos.Open(tempPath, DosOpenMode::Read, f) != kDosOk) return false;
    if (writtenCheck == CryptTransfer::WrittenCheck::ReadBack) return f.Size() == static_cast<int64_t>(header.plainSize);
    std::vector<uint8_t> buf(64 * 1024);
    uint32_t crc = 0xFFFFFFFFu;
    uint64_t total = 0;
    for (;;) {
        size_t got = 0;
        if (f.Read(buf.data(), buf.size(), got) != kDosOk) return false;
        if (got == 0) break;
        crc = Crc32Update(std::span<const uint8_t>(buf.data(), got), crc);
        total += got;
    }
    return total == header.plainSize && crc == header.plainCrc;
}

}  // namespace

CryptJob::CryptJob(const Dos& dos, OpUi& ui, DeleteProgress& eraser, int files, bool deleteDefaultsToYes,
                   DeleteView* view)
    : dos_(dos), ui_(ui), eraser_(eraser), view_(view), files_(files), deleteDefaultsToYes_(deleteDefaultsToYes) {
    clock_gettime(CLOCK_REALTIME, &since_);
}

// The eraser owns the window and closes it.
CryptJob::~CryptJob() = default;

uint8_t CryptJob::WindowLayout() const { return FileBarsLayout(static_cast<uint8_t>(eraser_.Method()), files_); }

void CryptJob::OpenWindow() {
    if (view_ == nullptr) return;
    eraser_.ShowWindow();
    windowShown_ = true;
}

void CryptJob::SetMethod(int method) { method_ = method == 2 ? kMethodCompress : kMethodQuick; }

void CryptJob::Report(std::string_view what, std::string_view path, std::string_view outcome, std::string reason) {
    std::string text(what);
    text += '|';
    text += PathToFit(path);
    text += '|';
    text += outcome;
    // Esc was the user's own choice, and a file in two places is news, not a step to retry.
    if (outcome == kLeftUnchanged && what != OutcomeText(Outcome::Stopped, true)) {
        if (!failure_) failure_.emplace(std::move(text), reason.empty() ? HostFailureReasonText() : std::move(reason));
        return;
    }
    ui_.Message(text);
}

template <typename Try>
CryptFileResult CryptJob::WithRetry(Try attempt) {
    readOnlyAnswered_ = false;
    for (;;) {
        failure_.reset();
        ClearHostError();
        const CryptFileResult r = attempt();
        if (!failure_) return r;
        const FileStep step = eraser_.Failures().AskWithReason(failure_->first, failure_->second);
        failure_.reset();
        if (step == FileStep::Retry) continue;
        return r;
    }
}

CryptFileResult CryptJob::EncryptFile(const Password& password, std::string_view path) {
    return WithRetry([&] { return EncryptOnce(password, path); });
}

CryptFileResult CryptJob::DecryptFile(const Password& password, std::string_view path) {
    return WithRetry([&] { return DecryptOnce(password, path); });
}

std::string CryptJob::CreateTemp(std::string_view path, DosFile& out) {
    const std::string dir = std::string(DirOf(path));
    std::string name;
    const DosCode rc = MakeDosTempName(DosTempKind::CryptCopy,
                                   [&](const std::string& n) -> DosCode { return dos_.CreatePrivate(dir + n, out); }, name);
    if (rc == kDosOk) {
        // Ours, and held while the copy is made: a sweep by another run never
        // takes it; one after a kill takes it only by its mark.
        ClaimDosTempFile(out.fd());
        return dir + name;
    }
    Report("Unable to create a temporary file beside", path, kLeftUnchanged);
    return {};
}

bool CryptJob::RenameAside(const std::string& from, std::string& aside) {
    const std::string dir = std::string(DirOf(from));
    std::string name;
    const DosCode rc = MakeDosTempName(DosTempKind::CryptOriginal, [&](const std::string& n) -> DosCode {
        DosDirEntry taken;
        if (dos_.GetEntry(dir + n, taken) == kDosOk) return kDosFileExists;
        if (dos_.Rename(from, dir + n) == kDosOk) return kDosOk;
        // Taken by someone else meanwhile: another name; any other failure is final.
        return dos_.GetEntry(dir + n, taken) == kDosOk ? kDosFileExists : kDosAccessDenied;
    }, name);
    if (rc != kDosOk) return false;
    aside = dir + name;
    return true;
}

void CryptJob::Unclaim(const std::string& path) {
    // The copy holds the file's name now: our private mark has no business on it.
    if (const std::optional<std::string> host = dos_.HostPath(path))
        (void)lremovexattr(host->c_str(), std::string(kDosTempMarkXattr).c_str());  // best effort: never looked at again
}

void CryptJob::MarkAside(const std::string& asidePath, const DosDirEntry& source) {
    const DosAsideJob job = encrypting_ ? DosAsideJob::Encrypt : DosAsideJob::Decrypt;
    // Without the mark a sweep cannot tell whose original it is and leaves it.
    IgnoreError(MarkSetAside(dos_, asidePath, job, source.hostName));
}

// What a run that was stopped after its swap left set aside: an original whose
// new version has its name. Finished as that run would have, once the new
// version is seen to be whole (its size and header agree with the original);
// otherwise named and kept, as it may be the only copy.
void CryptJob::SweepBeside(const std::string& path) {
    std::string dir = std::string(DirOf(path));
    if (!swept_.insert(dir).second) return;
    if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    const std::optional<std::string> host = dos_.HostPath(dir);
    if (!host) return;
    const DosSweepResult found = SweepOwnTemporaries(dos_, *host, since_, kCryptHeaderSize);
    const std::string prefix = std::string(DirOf(path));
    for (const DosSetAside& a : found.setAside) {
        const std::string asidePath = prefix + a.hostName;
        if (SetAsideIsDone(a)) {
            if (ClearReadOnlyForErase(dos_, asidePath) == kDosOk && eraser_.DeleteFile(asidePath) == DeleteOutcome::Erased) continue;
        }
        // The file it belongs to by its DOS name, as the panel shows it.
        DosDirEntry owner;
        const bool known = !a.forHostName.empty() && dos_.GetEntry(prefix + a.forHostName, owner) == kDosOk &&
                           owner.hostName == a.forHostName;
        Report("An earlier run that was stopped left", asidePath,
               known ? "It is kept: the original of " + DosUpper(owner.name) : "It is kept: it may be a file's only copy.");
    }
    for (const std::string& name : found.unproven)
        Report("An earlier run that was stopped may have left", prefix + name, "It is kept: delete it if it is not yours.");
}

bool CryptJob::SetAsideIsDone(const DosSetAside& a) {
    if (!a.forIsFile || a.job == DosAsideJob::Unknown) return false;
    // The encrypted one of the pair: its header gives the plain size the other must have.
    const std::vector<uint8_t>& encrypted = a.job == DosAsideJob::Encrypt ? a.forHead : a.head;
    const uint64_t encryptedSize = a.job == DosAsideJob::Encrypt ? a.forSize : a.size;
    const uint64_t plainSize = a.job == DosAsideJob::Encrypt ? a.size : a.forSize;
    if (encrypted.size() != kCryptHeaderSize) return false;
    const CryptHeader h = DecodeCryptHeader(std::span<const uint8_t, kCryptHeaderSize>(encrypted.data(), kCryptHeaderSize));
    return h.Recognised() && Plausible(h, encryptedSize) && h.plainSize == plainSize;
}

CryptFileResult CryptJob::FileToTreat(std::string& path, DosDirEntry& entry) {
    if (dos_.GetEntry(path, entry) != kDosOk || (entry.attr & (kAttrDirectory | kAttrVolume)))
        return CryptFileResult::Skipped;
    if (!entry.symlink) return CryptFileResult::Done;
    // Replacing the link would leave the plain file where it was: the work is
    // done on the file it names, beside it, and the link is left as it is.
    std::string target;
    if (const DosCode rc = dos_.LinkTarget(path, target); rc != kDosOk) {
        Report(rc == kDosPathNotFound ? "The link leads outside every drive:" : "The link leads to no file:", path,
               kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    path = target;
    if (dos_.GetEntry(path, entry) != kDosOk || (entry.attr & (kAttrDirectory | kAttrVolume)))
        return CryptFileResult::Skipped;
    return CryptFileResult::Done;
}

bool CryptJob::RefusedForOtherNames(const DosFile& file, const std::string& path, std::string_view kept) {
    const int64_t others = file.LinkCount() - 1;
    if (others < 1) return false;
    // Only one name would get the new contents; the others would silently go on
    // holding the old ones, which the user believes are gone.
    std::string text = "\"" + PathToFit(path) + "\"|has " + std::to_string(others) +
                       (others == 1 ? " other name" : " other names") + " that would keep|the " + std::string(kept) +
                       " text.  " + std::string(kLeftUnchanged);
    ui_.Message(text);
    return true;
}

void CryptJob::Discard(const std::string& tempPath) {
    // Clean-up after a failure that is already being reported: nothing more to say if it fails too.
    IgnoreError(dos_.Delete(tempPath));
}

void CryptJob::FileDone() {
    ++filesDone_;
    eraser_.UpdateProgress(filesDone_, files_, 0, 1000);
}

CryptJob::Placed CryptJob::PutInPlace(const std::string& tempPath, const std::string& path,
                                      const DosDirEntry& source, const DosFile& original, std::string& oldAt) {
    // One swap: the name goes from the original straight to the checked copy.
    const DosCode rc = dos_.Exchange(tempPath, path, &original);
    if (rc == kDosOk) {
        oldAt = tempPath;
        Unclaim(path);
        // Ours now: held until it is wiped, so no sweep by another run takes it.
        HoldDosTempFile(original.fd());
        MarkAside(tempPath, source);
        // Now under the copy's private name, the original gets one that says what
        // it is, for anyone who finds it left there (the power went during the
        // wipe). Failing that it is wiped where it is.
        std::string aside;
        if (RenameAside(tempPath, aside)) oldAt = aside;
        return Placed::Yes;
    }
    if (rc != kDosInvalidFunction) return Placed::No;
    // A file system that cannot swap: the original steps aside and the copy takes
    // its name (the host name, not the DOS one: a long name shown as an alias
    // keeps its real name). The name stands free for that moment only.
    std::string aside;
    if (!RenameAside(path, aside)) return Placed::No;
    oldAt = aside;
    if (dos_.RenameToHostName(tempPath, std::string(DirOf(path)), source.hostName) == kDosOk) {
        Unclaim(path);
        HoldDosTempFile(original.fd());  // as above
        MarkAside(aside, source);
        return Placed::Yes;
    }
    if (dos_.RenameToHostName(aside, std::string(DirOf(path)), source.hostName) == kDosOk) return Placed::No;
    return Placed::NameFree;
}

// A failure of a source that changed meanwhile is that change: read again, it may well work.
// One whose name went (another file renamed over it) is as changed: the swap is refused.
bool CryptJob::SourceChanged(const DosFile& source, const DosSourceState& opened) {
    struct stat st {};
    return CheckOpenSourceUnchanged(source.fd(), opened) != kDosOk || fstat(source.fd(), &st) != 0 || st.st_nlink == 0;
}

void CryptJob::ReportChanged(const std::string& path) {
    Report(OutcomeText(Outcome::SourceChanged, encrypting_), path, kLeftUnchanged, FailureReasonText(kDosSourceChanged));
}

CryptFileResult CryptJob::Finish(const std::string& tempPath, const std::string& path, const DosDirEntry& source,
                                 DosFile& original, const DosSourceState& opened, std::optional<uint16_t> newAttr) {
    // Written and checked privately, the copy takes on who may read, write and run
    // the file only now. Read-only is not taken over: the encrypted file keeps it in
    // its header, and a decrypted one gets it back with the header's attributes.
    if (dos_.TakePermissions(tempPath, path, true) != kDosOk) {
        Discard(tempPath);
        Report("Unable to give the new copy the permissions of", path, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    // Before the copy takes the name, so the name never holds it without them. The
    // attributes are only DOS's marks: the content and permissions are already right.
    if (newAttr) IgnoreError(dos_.SetAttr(tempPath, static_cast<uint8_t>(*newAttr & kFileAttrMask)));
    // A source written, cut short or grown since it was opened made a copy of
    // neither version; the swap would put that in its place and wipe the newest.
    const bool changed = SourceChanged(original, opened);
    std::string oldAt;
    const Placed placed = changed ? Placed::No : PutInPlace(tempPath, path, source, original, oldAt);
    // Opened for reading, nothing depends on the close; it holds the lock on the
    // original until the wipe is done.
    struct CloseAtEnd {
        DosFile& f;
        ~CloseAtEnd() { IgnoreError(f.Close()); }  // read only: a failed close loses nothing
    } closeAtEnd{original};
    if (placed == Placed::No) {
        if (newAttr) IgnoreError(ClearReadOnlyForErase(dos_, tempPath));  // a read-only copy could not be erased
        Discard(tempPath);
        if (changed) ReportChanged(path);
        else Report("Unable to give the new copy the name", path, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    if (placed == Placed::NameFree) {
        Report("Unable to give the new copy the name", path,
               "New copy: " + std::string(NameOf(tempPath)) + "  original: " + std::string(NameOf(oldAt)));
        return CryptFileResult::KeptAside;
    }
    // Changed between the look and the swap: the original holds what is newest,
    // and is kept. (The swap itself gave it a new change time.)
    if (struct stat now {}; fstat(original.fd(), &now) != 0 || static_cast<uint64_t>(now.st_size) != opened.size ||
                            now.st_mtim.tv_sec != opened.mtime.tv_sec || now.st_mtim.tv_nsec != opened.mtime.tv_nsec) {
        Report(OutcomeText(Outcome::SourceChanged, encrypting_), path,
               "The original is kept as " + std::string(NameOf(oldAt)));
        return CryptFileResult::OriginalKept;
    }
    // The name holds the checked copy: only now is the original wiped and erased,
    // under its private name, so a wipe cut short spoils no name the user knows.
    // The wipe writes over it, so read-only must go first; cleared only now, it
    // is never taken off a file that is not the one read.
    const bool cleared = ClearReadOnlyForErase(dos_, oldAt) == kDosOk;
    // A read-only original could not take its mark before: it can now.
    if (cleared && (source.attr & kAttrReadOnly)) MarkAside(oldAt, source);
    if (!cleared || eraser_.DeleteFile(oldAt) != DeleteOutcome::Erased) {
        Report("Unable to erase the original of", path, "It is kept as " + std::string(NameOf(oldAt)));
        return CryptFileResult::OriginalKept;
    }
    // Its name gone, the original's blocks go back to the file system at its
    // last close, which may wait for the disk (see CloseInBackground); the
    // user need not. A small file's close costs nothing worth handing over.
    if (source.size >= kCloseInBackgroundFrom) CloseInBackground(fcntl(original.fd(), F_DUPFD_CLOEXEC, 0));
    FileDone();
    return CryptFileResult::Done;
}

CryptFileResult CryptJob::EncryptOnce(const Password& password, std::string_view path) {
    if (Stopped()) return CryptFileResult::Skipped;
    std::string full = dos_.ExpandPath(path);
    DosDirEntry entry;
    if (const CryptFileResult r = FileToTreat(full, entry); r != CryptFileResult::Done) return r;
    if (windowShown_) view_->ShowFile(full);
    if ((entry.attr & kAttrReadOnly) && !readOnlyAll_ && !readOnlyAnswered_) {
        const std::string question = "\"" + full + "\"|is marked as read only.|Do you still wish to encrypt it?";
        switch (ui_.AskYesNoCancelAll(question, deleteDefaultsToYes_ ? OpAnswer::Yes : OpAnswer::No)) {
            case OpAnswer::Yes: readOnlyAnswered_ = true; break;
            case OpAnswer::All: readOnlyAll_ = true; break;
            case OpAnswer::Cancel: eraser_.Failures().RequestStop(); return CryptFileResult::Skipped;
            case OpAnswer::No: return CryptFileResult::Skipped;
        }
    }
    if (entry.size > UINT32_MAX) {
        // The format keeps sizes in 32 bits.
        Report("Too large to encrypt (4 GB or more):", full, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }

    DosFile source;
    if (dos_.Open(full, DosOpenMode::Read, source) != kDosOk) {
        Report("Unable to read", full, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    if (RefusedForOtherNames(source, full, "plain")) return CryptFileResult::LeftAlone;
    const DosSourceState opened = DosSourceStateOf(source.fd());
    encrypting_ = true;
    SweepBeside(full);
    DosFile temp;
    const std::string tempPath = CreateTemp(full, temp);
    if (tempPath.empty()) return CryptFileResult::LeftAlone;

    CryptHeader header;
    header.attr = entry.attr;
    header.stamp = entry.stamp;
    CryptHeaderImage image;
    EncodeCryptHeader(header, image);  // a placeholder until the sizes and CRCs are known
    Outcome outcome = temp.Write(image.data(), image.size()) == kDosOk ? Outcome::Done : Outcome::WriteFailed;
    CryptTransfer::WrittenCheck writtenCheck = CryptTransfer::WrittenCheck::None;
    if (outcome == Outcome::Done) {
        FileIo io(source, &temp, ui_, windowShown_ ? &eraser_ : nullptr, filesDone_, files_);
        CryptTransfer transfer;
        outcome = transfer.Encrypt(io, password, method_, static_cast<uint32_t>(entry.size), header);
        writtenCheck = transfer.WrittenDataChecked();
    }
    if (outcome == Outcome::Done) {
        EncodeCryptHeader(header, image);
        if (temp.Seek(0, DosSeek::Begin) != kDosOk || temp.Write(image.data(), image.size()) != kDosOk ||
            temp.Flush() != kDosOk || temp.Close() != kDosOk)
            outcome = Outcome::WriteFailed;
    }
    if (outcome != Outcome::Done) {
        IgnoreError(temp.Close());  // the copy is discarded; outcome says what failed
        Discard(tempPath);
        if (outcome == Outcome::Stopped) eraser_.Failures().RequestStop();
        if (outcome != Outcome::Stopped && (outcome == Outcome::SourceChanged || SourceChanged(source, opened)))
            ReportChanged(full);
        else Report(OutcomeText(outcome, true), full, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    if (const Outcome checked = CheckEncryptedCopy(dos_, tempPath, image, password, ui_, writtenCheck);
        checked != Outcome::Done) {
        Discard(tempPath);
        if (checked == Outcome::Stopped) eraser_.Failures().RequestStop();
        Report(checked == Outcome::Stopped ? OutcomeText(checked, true) : "The encrypted copy did not check out for", full,
               kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    return Finish(tempPath, full, entry, source, opened, std::nullopt);
}

CryptFileResult CryptJob::DecryptOnce(const Password& password, std::string_view path) {
    std::string full = dos_.ExpandPath(path);
    DosDirEntry entry;
    if (const CryptFileResult r = FileToTreat(full, entry); r != CryptFileResult::Done) return r;
    if (windowShown_) view_->ShowFile(full);
    CryptHeader header;
    const DosCode headerRc = ReadCryptHeader(dos_, full, header);
    // A file too short for a header is simply not encrypted; a failing disk must not be called that.
    if (headerRc != kDosOk && headerRc != kDosReadPastEnd) {
        Report("Unable to read", full, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    if (headerRc != kDosOk || !HeaderPasswordMatches(header, password.view())) {
        ui_.Message(kNotEncrypted);
        return CryptFileResult::Refused;
    }
    if (!Plausible(header, entry.size)) {
        Report("Encrypted data is damaged in", full, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }

    DosFile source;
    if (dos_.Open(full, DosOpenMode::Read, source) != kDosOk ||
        source.Seek(static_cast<int64_t>(kCryptHeaderSize), DosSeek::Begin) != kDosOk) {
        Report("Unable to read", full, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    if (RefusedForOtherNames(source, full, "encrypted")) return CryptFileResult::LeftAlone;
    const DosSourceState opened = DosSourceStateOf(source.fd());
    encrypting_ = false;
    SweepBeside(full);
    DosFile temp;
    const std::string tempPath = CreateTemp(full, temp);
    if (tempPath.empty()) return CryptFileResult::LeftAlone;

    Outcome outcome;
    CryptTransfer::WrittenCheck writtenCheck = CryptTransfer::WrittenCheck::None;
    {
        FileIo io(source, &temp, ui_, windowShown_ ? &eraser_ : nullptr, filesDone_, files_);
        CryptTransfer transfer;
        outcome = transfer.Decrypt(io, password, header);
        writtenCheck = transfer.WrittenDataChecked();
    }
    if (outcome == Outcome::Done &&
        (temp.SetStamp(header.stamp) != kDosOk || temp.Flush() != kDosOk || temp.Close() != kDosOk))
        outcome = Outcome::WriteFailed;
    if (outcome != Outcome::Done) {
        IgnoreError(temp.Close());  // the copy is discarded; outcome says what failed
        Discard(tempPath);
        if (outcome == Outcome::Stopped) eraser_.Failures().RequestStop();
        if (outcome != Outcome::Stopped && SourceChanged(source, opened)) ReportChanged(full);
        else Report(OutcomeText(outcome, false), full, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    if (!DecryptedCopyChecks(dos_, tempPath, header, writtenCheck)) {
        Discard(tempPath);
        Report("The decrypted copy did not check out for", full, kLeftUnchanged);
        return CryptFileResult::LeftAlone;
    }
    return Finish(tempPath, full, entry, source, opened, header.attr);
}

}  // namespace wyn
