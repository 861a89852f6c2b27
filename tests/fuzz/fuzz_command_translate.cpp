// Command text typed or built from names is outside text: translating it for the
// shell never fails, and the quoting it uses gives back exactly the text quoted.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/proc/command_translate.h"

namespace {

// A folder with names that aliases, switches and shell syntax would touch.
const std::string& Folder() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/wyn-fuzz-translate-XXXXXX";
        const char* made = mkdtemp(tmpl);
        const std::string d = made ? made : "/tmp";
        for (const char* f : {"longname_file.txt", "-n", "a b.txt", "README.TXT", "it's.txt", "x;y.sh"})
            std::ofstream(d + "/" + f) << "x";
        std::filesystem::create_directory(d + "/longname_dir");
        return d;
    }();
    return dir;
}

// How a POSIX shell reads one word made of safe characters, single-quoted runs and
// backslash escapes (all ShellQuote writes).
std::string ShellUnquote(std::string_view q) {
    std::string out;
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i] == '\'') {
            const size_t end = q.find('\'', i + 1);
            if (end == std::string_view::npos) std::abort();
            out += q.substr(i + 1, end - i - 1);
            i = end;
        } else if (q[i] == '\\' && i + 1 < q.size()) {
            out += q[++i];
        } else {
            out += q[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    static Dos dos({{'C', Folder()}, {'Z', "/"}}, Folder());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (ShellUnquote(ShellQuote(text)) != text) std::abort();
    const std::string host = TranslateCommand(dos, text, Folder());
    (void)host;
    (void)GlobFromDosPattern(text.substr(0, 64));
    return 0;
}
