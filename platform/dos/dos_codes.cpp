// The one table from host errno values to DOS result codes.
#include <cerrno>

#include "platform/dos/dos.h"

namespace wyn {

namespace {
thread_local int lastHostError = 0;
}  // namespace

int LastHostError() { return lastHostError; }
void ClearHostError() { lastHostError = 0; }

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
