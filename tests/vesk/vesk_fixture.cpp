/*
 * Backs VESK runs with memory. MemoryScript splits script text into lines. VeskFixture::Run wires
 * each service of a VeskRun to the fixture's fields, then splits the command line into words and
 * calls Main. Output, console text, beeps and EXEC calls collect in the fixture, and files come
 * from its map.
 */
#include "vesk_fixture.h"

namespace wyn::vesk::test {

// CR, LF and CR LF each end one line. Text after the last line end counts only if it is not empty,
// so "a" followed by CR LF gives one line and an empty text gives none. Each line is cut to 255
// characters.
MemoryScript::MemoryScript(const std::string& text) {
    std::string cur;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        any = true;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines_.push_back(cur.substr(0, 255));
            cur.clear();
            any = false;
            continue;
        }
        cur.push_back(c);
    }
    if (any) lines_.push_back(cur.substr(0, 255));
}

int MemoryScript::ReadLine(int64_t n, std::string& out) {
    ++reads;
    // Line numbers start at 1. Out of range returns 100 and leaves out unchanged.
    if (n < 1 || n > LineCount()) return 100;
    out = lines_[static_cast<size_t>(n - 1)];
    return 0;
}

VeskFixture::VeskFixture() {
    DosDateTime t;
    t.hour = 12;
    clock.Set(t);
}

int VeskFixture::Run(const std::string& commandLine) {
    VeskServices s;
    s.write = [this](std::string_view t) { out += t; };
    s.flush = [] {};
    s.screen = withScreen ? &video : nullptr;
    s.consoleWrite = [this](std::string_view t, uint8_t) { console += t; };
    s.beep = [this](int f, int ms) { beeps.emplace_back(f, ms); };
    s.keyWaiting = [this] { return keysAvailable > 0; };
    s.readKey = [this] {
        if (keysAvailable <= 0) return false;
        --keysAvailable;
        ++keysRead;
        return true;
    };
    s.clock = &clock;
    s.expandPath = [](std::string_view p) {
        std::string u = UpperAscii(p);
        // Names without a drive letter are upper-cased and put under C:\WORK, so t.bcl becomes
        // C:\WORK\T.BCL.
        return u.find(':') == std::string::npos ? "C:\\WORK\\" + u : u;
    };
    s.exists = [this](std::string_view p) { return files.count(std::string(p)) > 0; };
    s.openScript = [this](std::string_view p, int& status) -> std::unique_ptr<ScriptLines> {
        status = 0;
        return std::make_unique<MemoryScript>(files.at(std::string(p)));
    };
    s.exec = [this](std::string_view comspec, std::string_view tail) {
        execs.push_back(std::string(comspec) + "|" + std::string(tail));
        return execResult;
    };
    s.getEnv = [](std::string_view n) { return n == "COMSPEC" ? std::string("/bin/sh") : std::string(); };
    run = std::make_unique<VeskRun>(std::move(s));

    std::vector<std::string> words;
    size_t i = 0;
    while (i < commandLine.size()) {
        while (i < commandLine.size() && static_cast<unsigned char>(commandLine[i]) <= 0x20) ++i;
        size_t j = i;
        while (j < commandLine.size() && static_cast<unsigned char>(commandLine[j]) > 0x20) ++j;
        if (j > i) words.push_back(commandLine.substr(i, j - i));
        i = j;
    }
    return run->Main(words);
}

}  // namespace wyn::vesk::test
