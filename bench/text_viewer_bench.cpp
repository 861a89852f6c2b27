// Times the text viewer on a real file as a user meets it: opening it (index,
// the choice between UTF-8 and CP437, the first screen) and End (the last
// screen drawn), on a headless screen. "text_viewer_bench FILE" prints
// "open+end SECONDS LINES ENCODING"; text_viewer_bench.sh runs it over a UTF-8
// and an ASCII text of the same size.
#include <chrono>
#include <cstdio>
#include <string>

#include "common/dos_line_source.h"
#include "fm/view/text_viewer.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"

namespace {

class NoDialogs final : public wyn::ViewerDialogs {
public:
    std::string ReadField(int, int, int) override { return {}; }
    void ShowMessage(std::string_view text) override { std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data()); }
    void ShowHelp(int) override {}
};

}  // namespace

int main(int argc, char** argv) {
    using namespace wyn;
    if (argc != 2) {
        std::fprintf(stderr, "usage: text_viewer_bench FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    Dos dos({{'C', dir}}, dir);
    ManualClock clock;
    HeadlessConsole console(25, &clock);
    Environment env;
    Host host{console, clock, env};
    Input input(host);
    NoDialogs dialogs;
    ViewerSettings settings;
    ViewerContext ctx{input, dialogs, settings};
    const auto t0 = std::chrono::steady_clock::now();
    LineFileOptions options;
    options.lineBytes = LineFile::kShownLineBytes;  // as the viewer opens a file
    std::unique_ptr<LineFile> file = OpenLineFile(dos, "C:\\" + name, options);
    if (!file || (file->Error() != kLineOk && file->Error() != kLineEof)) {
        std::fprintf(stderr, "cannot view %s\n", argv[1]);
        return 1;
    }
    TextViewer viewer(ctx, std::move(file));
    viewer.GoHome();
    viewer.GoEnd();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("open+end %.3f %lld %s\n", s, static_cast<long long>(viewer.TotalLines()),
                viewer.Encoding() == TextEncoding::Utf8 ? "UTF-8" : "CP437");
    return 0;
}
