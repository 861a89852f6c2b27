// The one table from host errno values to DOS result codes.
#include <sys/resource.h>

#include <cerrno>
#include <ostream>

#include "platform/dos/dos.h"

namespace wyn {

namespace {
thread_local int lastHostError = 0;
}  // namespace

int LastHostError() { return lastHostError; }
void ClearHostError() { lastHostError = 0; }
void SetHostError(int err) { lastHostError = err; }

std::string LimitCause(DosCode code) {
    if (code != DosCode::TooManyOpenFiles) return {};
    // The limit is named as the shell sets it; the system's own table, full, gives the same code.
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return "Too many open files.";
    return "Too many open files (ulimit -n is " + std::to_string(limit.rlim_cur) + ").";
}

void PrintTo(DosCode code, std::ostream* out) {
    const char* name = "?";
    switch (code) {
        case DosCode::Ok: name = "Ok"; break;
        case DosCode::InvalidFunction: name = "InvalidFunction"; break;
        case DosCode::FileNotFound: name = "FileNotFound"; break;
        case DosCode::PathNotFound: name = "PathNotFound"; break;
        case DosCode::TooManyOpenFiles: name = "TooManyOpenFiles"; break;
        case DosCode::AccessDenied: name = "AccessDenied"; break;
        case DosCode::InvalidHandle: name = "InvalidHandle"; break;
        case DosCode::InsufficientMemory: name = "InsufficientMemory"; break;
        case DosCode::BadEnvironment: name = "BadEnvironment"; break;
        case DosCode::BadFormat: name = "BadFormat"; break;
        case DosCode::InvalidAccess: name = "InvalidAccess"; break;
        case DosCode::InvalidDrive: name = "InvalidDrive"; break;
        case DosCode::RemoveCurrentDir: name = "RemoveCurrentDir"; break;
        case DosCode::NotSameDevice: name = "NotSameDevice"; break;
        case DosCode::NoMoreFiles: name = "NoMoreFiles"; break;
        case DosCode::WriteProtected: name = "WriteProtected"; break;
        case DosCode::NotReady: name = "NotReady"; break;
        case DosCode::GeneralFailure: name = "GeneralFailure"; break;
        case DosCode::SharingViolation: name = "SharingViolation"; break;
        case DosCode::LockViolation: name = "LockViolation"; break;
        case DosCode::EntryReplaced: name = "EntryReplaced"; break;
        case DosCode::SourceChanged: name = "SourceChanged"; break;
        case DosCode::FileExists: name = "FileExists"; break;
        case DosCode::ReadPastEnd: name = "ReadPastEnd"; break;
        case DosCode::DiskWriteError: name = "DiskWriteError"; break;
    }
    *out << DosErrorNumber(code) << " (" << name << ")";
}

DosCode DosCodeFromErrno(int err) {
    if (err != 0) lastHostError = err;
    switch (err) {
        case 0: return kDosOk;
        case ENOENT: return kDosFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return kDosPathNotFound;
        case EMFILE:
        case ENFILE: return kDosTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY:
        case ENXIO:
        case ENODEV:
        case EEXIST:
        case ENOTEMPTY: return kDosAccessDenied;
        case EBADF: return kDosInvalidHandle;
        case ENOMEM: return kDosInsufficientMemory;
        case E2BIG: return kDosBadEnvironment;
        case ENOEXEC: return kDosBadFormat;
        case EINVAL: return kDosInvalidAccess;
        case EXDEV: return kDosNotSameDevice;
        case EROFS: return kDosWriteProtected;
        case EBUSY: return kDosRemoveCurrentDir;
        case EAGAIN: return kDosLockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return kDosDiskWriteError;
        case EIO:
        case ENOMEDIUM:
        case ESTALE:
        case ETIMEDOUT:
        case EHOSTDOWN: return kDosNotReady;
        default: return kDosGeneralFailure;
    }
}

}  // namespace wyn
