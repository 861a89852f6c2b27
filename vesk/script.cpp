/*
 * Runs a script file line by line on a VeskRun. Each non-blank line is split into words and then
 * into the run's parameter list, and its first parameter is either a flow keyword handled here
 * (GOTO, GOSUB, RETURN, EXIT, CHAIN) or a command passed to DispatchCommand. Labels are lines
 * whose first non-blank character is a colon, and FindLabel rescans the file for one on every
 * jump. GOSUB keeps calling line numbers on a fixed stack of 20. CHAIN calls RunScript again on
 * the same run, so switches, error level and the ended flag are shared with the chained script.
 */
#include "vesk/script.h"

#include <vector>

#include "vesk/vesk_run.h"

namespace wyn::vesk {

namespace {

bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A script line cut into words at blanks, after stripping both ends.
std::vector<std::string> LineWords(std::string_view line) {
    std::vector<std::string> words;
    const std::string t = TrimBlanks(line);
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') ++i;
        size_t j = i;
        while (j < t.size() && t[j] != ' ') ++j;
        if (j > i) words.push_back(t.substr(i, j - i));
        i = j;
    }
    return words;
}

// Appends .BCL only when the last component has no dot, because the search starts after the last
// backslash, colon or slash. So "C:\DIR.X\RUN" becomes "C:\DIR.X\RUN.BCL", while "RUN." is kept as
// it is.
std::string WithDefaultExtension(std::string path) {
    // The extension belongs to the last path component only.
    const size_t slash = path.find_last_of("\\:/");
    const size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos) path += ".BCL";
    return path;
}

}  // namespace

// Returns an empty string when the line has no letter or digit. The label runs from the first
// alphanumeric run up to the next one, with trailing blanks and colons removed. For ":loop: again"
// the indices are i=1, j=5 and k=7; end is trimmed to 6, giving "loop:", then "LOOP". Other
// characters between runs stay, so ":A-B" gives "A-".
std::string LabelOfLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && !IsAlnum(line[i])) ++i;
    if (i == line.size()) return {};
    // The first run of letters and digits, then up to the start of the second run.
    size_t j = i;
    while (j < line.size() && IsAlnum(line[j])) ++j;
    size_t k = j;
    while (k < line.size() && !IsAlnum(line[k])) ++k;
    size_t end = k;  // the second run starts at k (or the line ends)
    while (end > i && line[end - 1] == ' ') --end;
    std::string label(line.substr(i, end - i));
    while (!label.empty() && label.back() == ':') label.pop_back();
    size_t lead = 0;
    while (lead < label.size() && label[lead] == ':') ++lead;
    return UpperAscii(label.substr(lead));
}

int64_t FindLabel(ScriptLines& lines, std::string_view label) {
    const std::string want = UpperAscii(label);
    std::string text;
    for (int64_t n = 1; n <= lines.LineCount(); ++n) {
        if (lines.ReadLine(n, text) != 0) return -1;
        const std::string t = TrimBlanks(text);
        if (!t.empty() && t[0] == ':' && LabelOfLine(t) == want) return n;
    }
    return -1;
}

// Each of the three early exits reports through Message, so nothing appears in quiet mode. An
// empty file gives its message without the banner.
void RunScript(VeskRun& run, std::string_view givenName) {
    VeskServices& s = run.Services();
    std::string name = s.expandPath ? s.expandPath(givenName) : UpperAscii(givenName);
    name = WithDefaultExtension(std::move(name));

    if (!s.exists || !s.exists(name)) {
        run.ShowBanner();
        run.Message("VESK Script file not found: " + name);
        return;
    }
    int status = 0;
    std::unique_ptr<ScriptLines> lines = s.openScript ? s.openScript(name, status) : nullptr;
    if (!lines || status != 0) {
        run.ShowBanner();
        run.Message("Error opening Script file: " + name);
        return;
    }
    if (lines->LineCount() == 0) {
        run.Message("Script file empty.");
        return;
    }
    run.ShowBanner();
    run.Message("Begin Script File Processing.  File: " + name);

    constexpr int kMaxGosubs = 20;
    int64_t gosubStack[kMaxGosubs];
    int depth = 0;
    int64_t current = 1;
    const int64_t count = lines->LineCount();

    if (run.ParameterCount() > 0) {
        const std::string first = UpperAscii(run.NextParameter());
        if (first != "GOTO") {
            run.Message("Excess paramaters ignored");
        } else if (run.ParameterCount() > 0) {
            const std::string label = run.NextParameter();
            const int64_t at = FindLabel(*lines, label);
            if (at > 0)
                current = at + 1;
            else
                run.Message("Label not found - " + label);
        } else {
            run.Message("GOTO paramater missing label");
        }
    }

    std::string text;
    // Also stops once the run has ended, which SplitParameters causes on an unclosed quote, here
    // or in a chained script.
    while (current <= count && !run.Ended()) {
        const int st = lines->ReadLine(current, text);
        if (st != 0) {
            run.Message("Error reading file line " + std::to_string(current) + " - Script processing aborted.");
            run.Message("Return code: " + std::to_string(st));
            break;
        }
        if (TrimBlanks(text).empty()) {
            ++current;
            continue;
        }
        if (run.Debug()) run.Message("Processing line: " + text);
        // Clearing per line drops any parameters a command left unread, without the excess warning
        // that Main gives.
        run.ClearParameters();
        if (!run.SplitParameters(LineWords(text), false)) break;
        const std::string keyword = TrimBlanks(run.NextParameter());
        // A label line is skipped as a statement. GOTO and GOSUB set current to the label line
        // itself, and this check then steps over it.
        if (!keyword.empty() && keyword[0] == ':') {
            ++current;
            continue;
        }
        const std::string kw = UpperAscii(keyword);
        const int64_t here = current;
        if (kw == "GOTO") {
            if (run.ParameterCount() == 0) {
                run.Message("GOTO statement missing label, line " + std::to_string(here));
                ++current;
            } else {
                const std::string label = UpperAscii(run.NextParameter());
                const int64_t at = FindLabel(*lines, label);
                if (at > 0) {
                    current = at;
                } else {
                    run.Message("Label not found - " + label);
                    ++current;
                }
            }
        } else if (kw == "GOSUB") {
            if (run.ParameterCount() == 0) {
                run.Message("GOSUB statement missing label, line " + std::to_string(here));
                ++current;
            } else {
                const std::string label = UpperAscii(run.NextParameter());
                const int64_t at = FindLabel(*lines, label);
                if (at <= 0) {
                    run.Message("Label not found - " + label);
                    ++current;
                } else if (depth >= kMaxGosubs) {
                    run.Message("GOSUB exceed maximum tracked gosubs.");
                    run.Message("Offending line number - " + std::to_string(here));
                    ++current;
                } else {
                    gosubStack[depth++] = here;
                    current = at;
                }
            }
        } else if (kw == "RETURN") {
            if (depth > 0) {
                current = gosubStack[--depth] + 1;
            } else {
                run.Message("RETURN command encountered without a GOSUB.");
                run.Message("Offending line number - " + std::to_string(here));
                ++current;
            }
        } else if (kw == "EXIT") {
            // Ends only this script. In a chained script, control returns to the caller, which
            // moves past its CHAIN line.
            current = count + 1;
        } else if (kw == "CHAIN") {
            if (run.ParameterCount() > 0) {
                const std::string target = run.NextParameter();
                // Words after the target stay in the parameter list, so "CHAIN NEXT GOTO START"
                // makes the chained script begin past label START. LeaveChain restores the depth
                // after the nested script returns.
                if (run.ChainDepth() >= VeskRun::kMaxChainDepth) {
                    // Chaining without end would only exhaust memory.
                    run.Message("CHAIN nesting too deep - " + target + " not run.");
                } else {
                    run.Message("Chaining " + target + "...");
                    run.EnterChain();
                    RunScript(run, target);
                    run.LeaveChain();
                }
            }
            ++current;
        } else {
            run.DispatchCommand(kw);
            ++current;
        }
    }
    if (depth != 0) run.Message("WARNING!  GOSUBS were executed without RETURN statements.");
}

}  // namespace wyn::vesk
