// DOS result codes: what every DOS service returns, and the one table that
// turns a host errno into one. Small on purpose, so that code which only
// passes results along need not see the whole DOS layer.
#pragma once

#include <iosfwd>
#include <string>

namespace wyn {

// DOS result codes (INT 21h error codes and the run-time I/O codes the programs
// show). A scoped type of its own, so a result is never mistaken for a count, an
// exit code or a copy outcome, and never dropped unseen: a result left unused on
// purpose goes through IgnoreError.
enum class [[nodiscard]] DosCode : int {
    Ok = 0,
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InsufficientMemory = 8,
    BadEnvironment = 10,
    BadFormat = 11,
    InvalidAccess = 12,
    InvalidDrive = 15,
    RemoveCurrentDir = 16,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    WriteProtected = 19,
    NotReady = 21,
    GeneralFailure = 31,
    SharingViolation = 32,
    LockViolation = 33,
    // Not DOS's meaning of 34 ("invalid disk change"), only its number, which
    // DOS never gives a file call: the entry met is not the one listed (a
    // directory or file replaced by a link or by another one meanwhile).
    EntryReplaced = 34,
    // A file that changed while it was copied (its size or times are not those
    // it had when the copy opened it): the copy is neither its old nor its new
    // content.
    SourceChanged = 35,
    FileExists = 80,
    ReadPastEnd = 100,     // read past end of file
    DiskWriteError = 101,  // disk full or write failed
};

// The names the code reads by.
inline constexpr DosCode kDosOk = DosCode::Ok;
inline constexpr DosCode kDosInvalidFunction = DosCode::InvalidFunction;
inline constexpr DosCode kDosFileNotFound = DosCode::FileNotFound;
inline constexpr DosCode kDosPathNotFound = DosCode::PathNotFound;
inline constexpr DosCode kDosTooManyOpenFiles = DosCode::TooManyOpenFiles;
inline constexpr DosCode kDosAccessDenied = DosCode::AccessDenied;
inline constexpr DosCode kDosInvalidHandle = DosCode::InvalidHandle;
inline constexpr DosCode kDosInsufficientMemory = DosCode::InsufficientMemory;
inline constexpr DosCode kDosBadEnvironment = DosCode::BadEnvironment;
inline constexpr DosCode kDosBadFormat = DosCode::BadFormat;
inline constexpr DosCode kDosInvalidAccess = DosCode::InvalidAccess;
inline constexpr DosCode kDosInvalidDrive = DosCode::InvalidDrive;
inline constexpr DosCode kDosRemoveCurrentDir = DosCode::RemoveCurrentDir;
inline constexpr DosCode kDosNotSameDevice = DosCode::NotSameDevice;
inline constexpr DosCode kDosNoMoreFiles = DosCode::NoMoreFiles;
inline constexpr DosCode kDosWriteProtected = DosCode::WriteProtected;
inline constexpr DosCode kDosNotReady = DosCode::NotReady;
inline constexpr DosCode kDosGeneralFailure = DosCode::GeneralFailure;
inline constexpr DosCode kDosSharingViolation = DosCode::SharingViolation;
inline constexpr DosCode kDosLockViolation = DosCode::LockViolation;
inline constexpr DosCode kDosEntryReplaced = DosCode::EntryReplaced;
inline constexpr DosCode kDosSourceChanged = DosCode::SourceChanged;
inline constexpr DosCode kDosFileExists = DosCode::FileExists;
inline constexpr DosCode kDosReadPastEnd = DosCode::ReadPastEnd;
inline constexpr DosCode kDosDiskWriteError = DosCode::DiskWriteError;

// The number a DOS result is shown by: "Error 5", "DOS Return Code 2", a
// program's exit code.
constexpr int DosErrorNumber(DosCode code) { return static_cast<int>(code); }

// For test failure messages: the number and the name ("5 (AccessDenied)").
void PrintTo(DosCode code, std::ostream* out);

// A result dropped on purpose: clean-up whose failure changes nothing for the
// user (a temporary file that could not be removed, a close after a failed
// read). Every use says why.
template <typename T>
constexpr void IgnoreError(T&&) {}

// Maps a host errno to its DOS code (one table for the whole system). A
// failure's errno is kept, as DOS keeps its extended error, so that a message
// can name the cause more closely than the DOS code does.
DosCode DosCodeFromErrno(int err);
// For a code that a limit of the process explains (too many open files), one
// message line (at most 48 characters) that names the limit; "" otherwise.
std::string LimitCause(DosCode code);
// The errno of the last failure mapped on this thread (0: none since the clear).
int LastHostError();
void ClearHostError();
// Makes err (a failure another thread met, 0: none) this thread's last one, so
// that the message about it names the same cause.
void SetHostError(int err);

}  // namespace wyn
