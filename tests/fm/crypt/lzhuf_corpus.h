// Small inputs of the kinds a user compresses, for the codec's tests: each
// kind once, and one input over 1 MiB (log lines, the kind whose many long,
// nearly equal matches make an unbounded search slow).
#pragma once

#include <filesystem>
#include <vector>

#include "fm/crypt/test_bytes.h"
#include "reference/sample_inputs.h"
#include "support/test_paths.h"

namespace wyn::test {

struct CorpusFile {
    const char* name;  // also the member's name in an archive
    std::vector<uint8_t> bytes;
};

inline std::vector<CorpusFile> CodecCorpus() {
    return {
        {"log.txt", LogLines(1200 * 1024)},
        {"source.cpp", FilesOf(std::filesystem::path(TestSourceDir()) / "fm" / "crypt", ".cpp", 150000)},
        // Licence texts: English prose, there on every Debian system.
        {"prose.txt", FilesOf("/usr/share/common-licenses", "", 150000)},
        {"program.bin", ThisProgram(200000)},
        {"random.bin", RandomBytes(100000)},
        {"zeros.bin", std::vector<uint8_t>(100000, 0)},
    };
}

}  // namespace wyn::test
