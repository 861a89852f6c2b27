// DOS result codes: what every DOS service returns, and the one table that
// turns a host errno into one. Small on purpose, so that code which only
// passes results along need not see the whole DOS layer.
#pragma once

namespace wyn {

// DOS result codes (INT 21h error codes and the run-time I/O codes the programs show).
enum DosCode : int {
    kDosOk = 0,
    kDosInvalidFunction = 1,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyOpenFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosInsufficientMemory = 8,
    kDosBadEnvironment = 10,
    kDosBadFormat = 11,
    kDosInvalidAccess = 12,
    kDosInvalidDrive = 15,
    kDosRemoveCurrentDir = 16,
    kDosNotSameDevice = 17,
    kDosNoMoreFiles = 18,
    kDosWriteProtected = 19,
    kDosNotReady = 21,
    kDosGeneralFailure = 31,
    kDosSharingViolation = 32,
    kDosLockViolation = 33,
    // DOS's "invalid disk change": here, the entry met is not the one listed
    // (a directory or file replaced by a link or by another one meanwhile).
    kDosEntryChanged = 34,
    kDosFileExists = 80,
    kDosReadPastEnd = 100,   // read past end of file
    kDosDiskWriteError = 101 // disk full or write failed
};

// A DOS result dropped on purpose: clean-up whose failure changes nothing for
// the user (a temporary file that could not be removed, a close after a failed
// read). Every use says why.
template <typename T>
constexpr void IgnoreError(T&&) {}

// Maps a host errno to its DOS code (one table for the whole system). A
// failure's errno is kept, as DOS keeps its extended error, so that a message
// can name the cause more closely than the DOS code does.
DosCode DosCodeFromErrno(int err);
// The errno of the last failure mapped on this thread (0: none since the clear).
int LastHostError();
void ClearHostError();

}  // namespace wyn
