// Runs the fuzz target named first over every file of the folders or files
// named after it, so the committed corpus is replayed by the ordinary test run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_target_table.h"

namespace {
int Replay(const FuzzTarget& target, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target.run(bytes.data(), bytes.size());
    return 1;
}

const FuzzTarget* Find(const char* name) {
    for (size_t i = 0; i < kFuzzTargetCount; ++i)
        if (std::strcmp(kFuzzTargets[i].name, name) == 0) return &kFuzzTargets[i];
    return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    const FuzzTarget* target = argc > 1 ? Find(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET [CORPUS...]; targets:");
        for (size_t i = 0; i < kFuzzTargetCount; ++i) std::fprintf(stderr, " %s", kFuzzTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) count += Replay(*target, e.path());
        } else if (std::filesystem::is_regular_file(p, ec)) {
            count += Replay(*target, p);
        }
    }
    // An empty input is always worth one run.
    target->run(nullptr, 0);
    std::printf("replayed %d inputs\n", count);
    return 0;
}
