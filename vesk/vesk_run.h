// The state of one VESK run and the services its commands use: the parameter
// list, the switches, the message output and the screen, keyboard, clock, files
// and program runner it works on. Everything outside the process is reached
// through VeskServices so the interpreter runs the same in a terminal, in a
// pipe and in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/dos/dos_code.h"
#include "platform/video.h"

namespace wyn::vesk {

// A script opened for reading by line number.
class ScriptLines {
public:
    virtual ~ScriptLines() = default;
    virtual int64_t LineCount() const = 0;
    // Reads line n (1-based) into out; returns 0 or the reader's status
    // (-1 end of file, a DOS code, 100 for a line past the end).
    virtual int ReadLine(int64_t n, std::string& out) = 0;
};

struct VeskServices {
    // Standard output: receives CP437 text; the program converts it for the host.
    std::function<void(std::string_view)> write;
    // Standard output, bytes meant as cursor control (the backspaces that erase a
    // prompt); write takes them when this is not set.
    std::function<void(std::string_view)> writeControl;
    std::function<void()> flush;

    // The screen the screen commands paint; null when standard output is not a terminal.
    VideoModel* screen = nullptr;
    // Called after a screen command changed the screen, to show the change.
    std::function<void(ScreenChange)> present;
    // Writes through the console (at the cursor, in the given attribute).
    std::function<void(std::string_view, uint8_t attr)> consoleWrite;
    std::function<void(int frequencyHz, int durationMs)> beep;

    // Keyboard: whether a key waits; reading one (false when no key can ever come).
    std::function<bool()> keyWaiting;
    std::function<bool()> readKey;
    // Keeps the keyboard reading key by key for as long as the returned object lives
    // (a wait made of many polls); may be unset.
    std::function<std::shared_ptr<void>()> holdKeys;

    Clock* clock = nullptr;
    std::function<void()> releaseTimeSlice;

    // Files: DOS path expansion (upper-cases), existence of a directory entry of any
    // attribute, and opening a script (status 0 or a DOS code / -1 when no reader could be made).
    std::function<std::string(std::string_view)> expandPath;
    std::function<bool(std::string_view)> exists;
    std::function<std::unique_ptr<ScriptLines>(std::string_view path, int& status)> openScript;

    // Runs COMSPEC with a command tail; returns the DOS result of starting it.
    std::function<DosCode(std::string_view comspec, std::string_view tail)> exec;
    std::function<std::string(std::string_view name)> getEnv;

    // Text of the detected multitasking environment ("" when none).
    std::string environmentDescription;
};

class VeskRun {
public:
    static constexpr size_t kMaxParameters = 50;
    static constexpr int kMaxChainDepth = 16;

    explicit VeskRun(VeskServices services);

    // Runs a whole invocation over the DOS command-line words; returns the exit code.
    int Main(const std::vector<std::string>& words);

    // Parameter list.
    std::string NextParameter();
    size_t ParameterCount() const { return params_.size(); }
    const std::vector<std::string>& Parameters() const { return params_; }
    void ClearParameters() { params_.clear(); }
    // Fills the list from words; false when a quote is not closed (the run has then ended).
    bool SplitParameters(const std::vector<std::string>& words, bool commandLine);

    void DispatchCommand(const std::string& keyword);
    void ShowBanner();

    // Output, each line ended by CR LF as the programs write them.
    void Line(std::string_view text = {});
    void Text(std::string_view text);
    // Cursor control bytes for standard output (see VeskServices::writeControl).
    void ControlText(std::string_view bytes);
    // A message line: suppressed in quiet mode.
    void Message(std::string_view text);

    bool Quiet() const { return quiet_; }
    bool Debug() const { return debug_; }
    uint8_t ErrorLevel() const { return errorLevel_; }
    void SetErrorLevel(uint8_t v) { errorLevel_ = v; }
    bool Ended() const { return ended_; }
    int ExitCode() const { return exitCode_; }
    // Ends the run at once with the exit code (an unclosed quote).
    void EndRun(int code);

    VeskServices& Services() { return s_; }
    uint8_t TextAttr() const { return textAttr_; }
    void SetTextAttr(uint8_t a) { textAttr_ = a; }
    int ChainDepth() const { return chainDepth_; }
    void EnterChain() { ++chainDepth_; }
    void LeaveChain() { --chainDepth_; }

private:
    void StoreParameter(std::string p);

    VeskServices s_;
    std::vector<std::string> params_;
    bool debug_ = false;
    bool quiet_ = false;
    bool bannerShown_ = false;
    uint8_t errorLevel_ = 0;
    bool ended_ = false;
    int exitCode_ = 0;
    uint8_t textAttr_ = 0x07;
    int chainDepth_ = 0;
};

// Upper-cases letters a-z only.
std::string UpperAscii(std::string_view s);
// Strips blanks (20h) from both ends.
std::string TrimBlanks(std::string_view s);
// A signed decimal number as the run time reads it: invalid text (or overflow) reads as 0;
// ok tells whether the text was a valid number.
int32_t ReadNumber(std::string_view s, bool* ok = nullptr);

}  // namespace wyn::vesk
