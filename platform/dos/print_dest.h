// Where printed text goes: PRN and LPT1-LPT3 to the system spooler (lpr), NUL nowhere,
// any other name to a file created anew.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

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
    int Open(const Dos& dos, const Environment& env, std::string_view target);
    int Write(const void* data, size_t n);
    // Ends the job; for the spooler, waits for it and reports its failure.
    int Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

    // PRN, LPT1..LPT3 (a trailing colon allowed, any case).
    static bool IsPrinterName(std::string_view target);

private:
    int Fail(int code, std::string text);
    int fd_ = -1;
    pid_t spooler_ = -1;
    bool socket_ = false;
    std::string error_;
};

}  // namespace wyn
