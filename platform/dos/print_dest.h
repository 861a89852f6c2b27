// Where printed text goes: PRN and LPT1-LPT3 to the system spooler (lpr), NUL nowhere,
// any other name to a file created anew.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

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
    ~PrintTarget();

    // Returns a DOS code; on failure Error() says why in words a user understands.
    // A file target is created anew, or with append continued at its end (and
    // created when missing); it is written through the DOS file services.
    int Open(const Dos& dos, const Environment& env, std::string_view target, bool append = false);
    int Write(const void* data, size_t n);
    // Ends the job; for the spooler, waits for it and reports its failure.
    int Close();
    bool IsOpen() const { return fd_ >= 0 || file_.IsOpen(); }
    const std::string& Error() const { return error_; }

    // PRN, LPT1..LPT3 (a trailing colon allowed, any case).
    static bool IsPrinterName(std::string_view target);
    // A target that is a file rather than a printer or device.
    static bool IsFileName(std::string_view target);

private:
    int Fail(int code, std::string text);
    int fd_ = -1;       // the spooler's socket or the null device
    DosFile file_;      // a file target
    pid_t spooler_ = -1;
    bool socket_ = false;
    std::string error_;
};

}  // namespace wyn
