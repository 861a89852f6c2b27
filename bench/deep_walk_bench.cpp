// The names walk over one chain of directories 1,000 and 10,000 levels deep
// (in /dev/shm where there is one, else /tmp): the time per level should not
// grow with the depth - the walk keeps one path and a bounded set of open
// directories, however deep it goes.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name_walk.h"
#include "platform/fd_io.h"

namespace {

// A chain of `levels` directories "d" in a fresh folder, made through
// descriptors; removed level by level from the top, so no path grows long.
class Chain {
public:
    explicit Chain(int levels) {
        char shm[] = "/dev/shm/wyndeep.XXXXXX", tmp[] = "/tmp/wyndeep.XXXXXX";
        const char* made = mkdtemp(shm);
        root_ = made ? made : mkdtemp(tmp);
        wyn::UniqueFd at(open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int i = 0; i < levels && at.Valid(); ++i) {
            if (mkdirat(at.Get(), "d", 0755) != 0) break;
            at = wyn::UniqueFd(openat(at.Get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
    }
    ~Chain() {
        const std::string top = root_ + "/d", below = top + "/d", moved = root_ + "/t";
        while (rename(below.c_str(), moved.c_str()) == 0) {
            rmdir(top.c_str());
            rename(moved.c_str(), top.c_str());
        }
        std::filesystem::remove_all(root_);
    }
    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

void BM_WalkDeepChain(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    const Chain chain(levels);
    wyn::Dos dos({{'C', chain.Root()}}, chain.Root());
    int64_t seen = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wyn::WalkDosNames(dos, "C:\\", [&](const wyn::DosNameEntry&) {
            ++seen;
            return wyn::WalkStep::Continue;
        }));
    }
    if (seen != static_cast<int64_t>(levels) * state.iterations()) state.SkipWithError("the walk missed levels");
    state.SetItemsProcessed(seen);  // items/s: levels walked per second, the same at every depth
}
BENCHMARK(BM_WalkDeepChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
