// Keys from standard input for a program that otherwise leaves the terminal to
// the shell: the terminal is switched to key-by-key input without echo only
// while the program waits for a key, and put back at once. From a file or a
// pipe every byte is a key, and the end of the input means no key will come.
#pragma once

#include <termios.h>

namespace wyn {

class StdKeys {
public:
    explicit StdKeys(int fd);
    ~StdKeys();
    StdKeys(const StdKeys&) = delete;
    StdKeys& operator=(const StdKeys&) = delete;

    bool IsTerminal() const { return terminal_; }

    // Key-by-key input while alive; holds nest.
    class Hold {
    public:
        explicit Hold(StdKeys& keys);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        StdKeys& keys_;
    };

    // Whether a key waits (never blocks).
    bool KeyWaiting();
    // Waits for a key and takes it (a whole escape sequence counts as one key);
    // false when none can come.
    bool ReadKey();

private:
    void Enter();
    void Leave();
    // Waits up to timeoutMs (-1: no limit) for input; false at the end of input or on time-out.
    bool Wait(int timeoutMs);

    int fd_;
    bool terminal_;
    bool signalsInstalled_ = false;
    int depth_ = 0;
    termios saved_{};
    bool eof_ = false;
    bool pending_ = false;  // one byte of a non-terminal input already taken as the waiting key
};

}  // namespace wyn
