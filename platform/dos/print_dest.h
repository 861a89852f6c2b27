// Where printed text goes: PRN and LPT1-LPT3 to the system spooler (lpr), NUL nowhere,
// any other name to a file. A file the print replaces or continues is changed
// only by a print that ends well: until Close it stays as it was.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/dos_safe_write.h"
#include "platform/fd_io.h"

namespace wyn {

class Dos;
class Environment;

// Full path of an executable found on the PATH of env ("" when there is none).
std::string FindOnPath(const Environment& env, std::string_view program);

class PrintTarget {
public:
    PrintTarget() = default;
    PrintTarget(const PrintTarget&) = delete;
    PrintTarget& operator=(const PrintTarget&) = delete;
    // A job not closed is given up: a file target keeps what it held before.
    ~PrintTarget();

    // Returns a DOS code; on failure Error() says why in words a user understands.
    // A file target is replaced by what is printed, or with append continued at its
    // end (and made when missing); it is written through the DOS file services.
    [[nodiscard]] DosCode Open(const Dos& dos, const Environment& env, std::string_view target, bool append = false);
    DosCode Write(const void* data, size_t n);
    // Ends the job: the file takes what was printed; the spooler is waited for and
    // its failure reported.
    DosCode Close();
    bool IsOpen() const { return fd_.Valid() || file_.IsOpen() || replacing_.IsOpen(); }
    const std::string& Error() const { return error_; }

    // PRN, LPT1..LPT3 (a trailing colon allowed, any case).
    static bool IsPrinterName(std::string_view target);
    // A target that is a file rather than a printer or device.
    static bool IsFileName(std::string_view target);

private:
    DosCode Fail(DosCode code, std::string text);
    DosCode CloseDevice();
    void GiveUpFile();
    UniqueFd fd_;              // the spooler's socket or the null device
    ReplacingFile replacing_;  // a file target printed anew
    DosFile file_;             // a file target continued
    int64_t appendFrom_ = 0;   // ... from its old end
    std::string appendPath_;
    const Dos* dos_ = nullptr;
    pid_t spooler_ = -1;
    bool socket_ = false;
    std::string error_;
};

}  // namespace wyn
