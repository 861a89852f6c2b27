/*
 * Turns DOS codes from failed file operations into short English reasons. EntryReasonText gives
 * lower-case phrases for per-entry messages. The FailureReasonText overloads prefer words for the
 * host errno behind a code and fall back to CodeWords. An errno is used only when DosCodeFromErrno
 * maps it back to the very code being explained, so an errno kept from some earlier failure never
 * explains a different one.
 */
#include "fm/file_services/entry_reason.h"

#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"

namespace wyn {

namespace {

constexpr size_t kReasonWidth = 48;

// Related errnos share one phrase (EACCES and EPERM both give "Access denied"). Any other errno
// takes the C library's description, cut to kReasonWidth so that it fits one message-box line, or
// empty when the library has none.
std::string WordsForErrno(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return "Access denied";
        case ENOSPC:
        case EDQUOT: return "Disk full";
        case EISDIR: return "Is a directory";
        case ENAMETOOLONG: return "Name too long";
        case EMFILE:
        case ENFILE: return "Too many open files";
        default: break;
    }
    // The C library's own English text, whatever the locale: program strings are CP437.
    const char* text = strerrordesc_np(err);
    if (!text) return {};
    std::string s(text);
    if (s.size() > kReasonWidth) s.resize(kReasonWidth);
    return s;
}

// Words for the host errno behind a DOS code; empty when none was kept or it
// belongs to another failure than the one asked about.
std::string HostReason(DosCode dosCode) {
    const int err = LastHostError();
    // An errno whose DOS code differs from dosCode belongs to some other failure. Empty is
    // returned, and the caller then uses the code's own words.
    if (err == 0 || DosCodeFromErrno(err) != dosCode) return {};
    return WordsForErrno(err);
}

// Declared ahead so that both FailureReasonText overloads can call it. Its definition follows them
// in the same unnamed namespace.
std::string CodeWords(DosCode dosCode);

}  // namespace

std::string EntryReasonText(DosCode dosCode) {
    switch (dosCode) {
        case kDosAccessDenied: return "access denied";
        case kDosEntryReplaced: return "replaced meanwhile";
        case kDosSourceChanged: return "changed meanwhile";
        case kDosFileNotFound:
        case kDosPathNotFound: return "no longer there";
        case kDosWriteProtected: return "disk write protected";
        case kDosNotReady: return "disk not ready";
        case kDosRemoveCurrentDir: return "in use";
        case kDosTooManyOpenFiles: return "too many open files";
        default: break;
    }
    // A code with no phrase shows its number, e.g. "error 5" when DosErrorNumber gives 5.
    return "error " + std::to_string(DosErrorNumber(dosCode));
}

std::string HostFailureReasonText() {
    const int err = LastHostError();
    // Unlike FailureReasonText, nothing is checked against a DOS code: whatever errno was last
    // kept is described.
    return err == 0 ? std::string() : WordsForErrno(err);
}

std::string FailureReasonText(const DosResult& result) {
    // Uses the errno carried in the result, not LastHostError, and only when it maps to the
    // result's own code. An errno that yields no words still falls through to the code's words.
    if (result.hostErrno != 0 && DosCodeFromErrno(result.hostErrno) == result.code)
        if (std::string host = WordsForErrno(result.hostErrno); !host.empty()) return host;
    return CodeWords(result.code);
}

std::string FailureReasonText(DosCode dosCode) {
    if (std::string host = HostReason(dosCode); !host.empty()) return host;
    return CodeWords(dosCode);
}

namespace {

std::string CodeWords(DosCode dosCode) {
    switch (dosCode) {
        case kDosAccessDenied: return "Access denied";
        case kDosDiskWriteError: return "Disk full";
        case kDosFileNotFound: return "File not found";
        case kDosPathNotFound: return "Path not found";
        case kDosEntryReplaced: return "Replaced meanwhile (by a link or another entry)";
        case kDosSourceChanged: return "Changed while it was copied";
        case kDosWriteProtected: return "Disk write protected";
        case kDosNotReady: return "Disk not ready";
        case kDosRemoveCurrentDir: return "In use";
        case kDosTooManyOpenFiles: return "Too many open files";
        case kDosInsufficientMemory: return "Insufficient memory";
        case kDosFileExists: return "File exists";
        case kDosSharingViolation:
        case kDosLockViolation: return "In use by another program";
        default: break;
    }
    return "DOS error " + std::to_string(DosErrorNumber(dosCode));
}

}  // namespace

}  // namespace wyn
