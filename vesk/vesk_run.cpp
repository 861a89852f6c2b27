/*
 * Holds the state of one run and the text helpers the commands share. Main splits the command-line
 * words into the parameter list. It then either runs a script, when the first parameter starts
 * with '@', or hands that parameter to DispatchCommand, whose commands consume the rest through
 * NextParameter. Output goes through Text, Line and Message to the write service, and /QUIET
 * silences messages and the banner. The exit code is the error level, unless an unclosed quote
 * ended the run with the code EndRun stored.
 */
#include "vesk/vesk_run.h"
#include "platform/ascii_case.h"

#include <climits>

#include "vesk/help_texts.h"
#include "vesk/screen_commands.h"
#include "vesk/script.h"
#include "vesk/timing_commands.h"

namespace wyn::vesk {

namespace {
constexpr std::string_view kBullet = "\xFE ";
}  // namespace

std::string UpperAscii(std::string_view s) { return AsciiUpper(s); }

std::string TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// Accepts one optional sign followed by at least one digit and nothing else. Other text, an empty
// string, "+" alone or an out-of-range value reads as 0 with ok false. The limit is one larger for
// negatives, so "-2147483648" gives INT32_MIN while "2147483648" gives 0.
int32_t ReadNumber(std::string_view s, bool* ok) {
    if (ok) *ok = false;
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= s.size()) return 0;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        v = v * 10 + (s[i] - '0');
        // A number too large for its type is not a number at all.
        if (v > static_cast<int64_t>(INT32_MAX) + (neg ? 1 : 0)) return 0;
    }
    if (ok) *ok = true;
    return static_cast<int32_t>(neg ? -v : v);
}

VeskRun::VeskRun(VeskServices services) : s_(std::move(services)) {}

void VeskRun::Text(std::string_view text) {
    if (s_.write) s_.write(text);
}

void VeskRun::ControlText(std::string_view bytes) {
    if (s_.writeControl) s_.writeControl(bytes);
    else Text(bytes);
}

void VeskRun::Line(std::string_view text) {
    Text(text);
    Text("\n");
}

void VeskRun::Message(std::string_view text) {
    if (quiet_) return;
    Line(std::string(kBullet) + std::string(text));
}

void VeskRun::EndRun(int code) {
    ended_ = true;
    exitCode_ = code;
}

// Removes and returns the front parameter. An empty string comes back both for an empty parameter
// and when none is left, so callers check ParameterCount first.
std::string VeskRun::NextParameter() {
    if (params_.empty()) return {};
    std::string p = std::move(params_.front());
    params_.erase(params_.begin());
    return p;
}

void VeskRun::StoreParameter(std::string p) {
    // The list holds 50; further parameters of the same line are dropped.
    if (params_.size() < kMaxParameters) params_.push_back(std::move(p));
}

// A slash splits a word and is itself dropped, so "/?" yields "?" and "A/B" yields "A" and "B". A
// word whose text from the slash on is exactly /DEBUG sets that switch instead of adding a
// parameter; /QUIET does the same, but only on the command line.
bool VeskRun::SplitParameters(const std::vector<std::string>& words, bool commandLine) {
    for (size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w];
        std::string pending;
        size_t i = 0;
        bool wordDone = false;
        while (i < word.size() && !wordDone) {
            const char c = word[i];
            // The quoted parameter keeps both quotes and joins the words it spans with single
            // blanks, so the words "HELLO and WORLD" give one parameter. w then jumps to the word
            // holding the closing quote.
            if (c == '"') {
                // A quoted parameter runs to the next quote, across words.
                std::string quoted = "\"";
                size_t j = i + 1;
                size_t cw = w;
                const std::string* cur = &word;
                for (;;) {
                    if (j < cur->size()) {
                        quoted.push_back((*cur)[j]);
                        if ((*cur)[j] == '"') break;
                        ++j;
                        continue;
                    }
                    // Running out of words before a closing quote ends the whole run with exit
                    // code 1.
                    if (cw + 1 >= words.size()) {
                        ShowBanner();
                        Message("Error - No Closing Quote");
                        EndRun(1);
                        return false;
                    }
                    ++cw;
                    cur = &words[cw];
                    quoted.push_back(' ');
                    j = 0;
                    if (j < cur->size()) continue;
                }
                StoreParameter(std::move(quoted));
                pending.clear();
                w = cw;
                wordDone = true;
                break;
            }
            if (c == '/') {
                const std::string rest = UpperAscii(std::string_view(word).substr(i));
                if (rest == "/DEBUG") {
                    debug_ = true;
                    pending.clear();
                    wordDone = true;
                    break;
                }
                if (commandLine && rest == "/QUIET") {
                    quiet_ = true;
                    pending.clear();
                    wordDone = true;
                    break;
                }
                if (!pending.empty()) StoreParameter(std::move(pending));
                pending.clear();
                ++i;
                continue;
            }
            pending.push_back(c);
            ++i;
        }
        if (!wordDone && !pending.empty()) StoreParameter(std::move(pending));
    }
    if (debug_ && !params_.empty() && !quiet_) {
        Message("Debug Mode On - Paramater Listing");
        Message("Total parsed commands: " + std::to_string(params_.size()));
        for (size_t n = 0; n < params_.size(); ++n) {
            std::string num = std::to_string(n + 1);
            if (num.size() < 2) num.insert(0, " ");
            Message("Paramater " + num + " - " + params_[n]);
        }
    }
    return true;
}

// Shown at most once per run, so each error path can call it before its message without repeating
// it.
void VeskRun::ShowBanner() {
    if (quiet_ || bannerShown_) return;
    Line();
    Line("VESK v0.04\xE0 - Veskora");
    Line("Batch command language: screen, timing and program commands for scripts.");
    Line();
    if (!s_.environmentDescription.empty()) {
        Message(s_.environmentDescription + " detected.");
    }
    Line();
    bannerShown_ = true;
}

void VeskRun::DispatchCommand(const std::string& keyword) {
    if (keyword == "?") return ShowUsageSummary(*this);
    if (keyword == "BEEP") return CommandBeep(*this);
    if (keyword == "BOX") return CommandBox(*this);
    if (keyword == "CLS") return CommandCls(*this);
    if (keyword == "COLOR") return CommandColor(*this);
    if (keyword == "CURSOR") return CommandCursor(*this);
    if (keyword == "DELAY") return CommandDelay(*this, false);
    if (keyword == "DELAYKEY") return CommandDelay(*this, true);
    if (keyword == "GOTOXY") return CommandGotoXY(*this);
    if (keyword == "EXEC") return CommandExec(*this);
    if (keyword == "SHOW") return CommandShow(*this);
    if (keyword == "WRITE") return CommandWrite(*this);
    // The unknown-command text uses Line rather than Message, so it has no bullet, but quiet mode
    // still silences it.
    if (quiet_) return;
    ShowBanner();
    Line("?Unknown command: " + keyword);
    Line();
    Line("Use:  \"VESK /?\" for a usage summary.");
}

int VeskRun::Main(const std::vector<std::string>& words) {
    if (!SplitParameters(words, true)) {
        if (s_.flush) s_.flush();
        return exitCode_;
    }
    // A command line holding only switches also leaves the list empty and shows the usage summary.
    if (params_.empty()) {
        ShowUsageSummary(*this);
    } else {
        const std::string first = UpperAscii(NextParameter());
        if (!first.empty() && first[0] == '@') {
            RunScript(*this, first.substr(1));
        } else {
            DispatchCommand(first);
        }
    }
    // A run ended by EndRun returns its stored exit code instead of the error level and skips the
    // excess-parameter check.
    if (ended_) {
        if (s_.flush) s_.flush();
        return exitCode_;
    }
    if (!params_.empty()) Message("Excess paramaters ignored");
    if (s_.flush) s_.flush();
    return errorLevel_;
}

}  // namespace wyn::vesk
