// Our codec against independent ones. The coded data after the length prefix
// is an LHarc "-lh1-" member's data: wrapped in a level-0 member, lhasa must
// accept and print it; and the jLHA library's -lh1- encoder must produce data
// our decoder turns back into the original. Skipped when a tool is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fm/crypt/lzhuf_corpus.h"
#include "fm/crypt/memory_codec.h"
#include "fm/crypt/test_bytes.h"
#include "reference/lh1_member.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::MemoryCodec;

// Runs the command in a shell with all output discarded; true only on exit status zero, used to
// skip a test when a tool is absent.
bool HaveCommand(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// Tested for readability before the jLHA test runs.
constexpr const char* kJlhaJar = "/usr/share/java/jlha.jar";

using test::Lh1Archive;
using test::Put32;

// Copies the bytes unchanged into a string, for writing files and comparing with printed output.
std::string AsText(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

// Collects a shell command's whole standard output in reads of 64 KiB; returns empty when the pipe
// cannot be opened, and ignores the exit status.
std::string ReadCommand(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

struct Sample {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Edge inputs shared by both directions: one byte, every byte value, long runs, text and random
// bytes.
std::vector<Sample> Samples() {
    return {
        {"one.bin", test::Bytes("Q")},
        {"bytes.bin", test::AllByteValues()},
        {"zeros.bin", std::vector<uint8_t>(50000, 0)},
        {"blanks.bin", std::vector<uint8_t>(9000, ' ')},
        {"text.txt", test::TextBytes(200000)},
        {"random.bin", test::RandomBytes(70000)},
    };
}

TEST(LzhufCrossCheck, LhasaDecodesOurStream) {
    if (!HaveCommand("command -v lhasa")) GTEST_SKIP() << "lhasa not installed";
    test::TempDir dir;
    std::vector<Sample> samples = Samples();
    // Only this direction adds the codec corpus; the jLHA test uses the samples alone.
    for (test::CorpusFile& f : test::CodecCorpus()) samples.push_back({f.name, std::move(f.bytes)});
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        MemoryCodec enc;
        const std::vector<uint8_t> stream = enc.Compress(s.bytes);
        ASSERT_TRUE(enc.ok);
        // Drops our 4-byte length prefix, leaving the coded data the member must hold; the
        // original bytes go along so the member can record them.
        const std::vector<uint8_t> coded(stream.begin() + 4, stream.end());
        const std::string archive = std::string(s.name) + ".lzh";
        dir.WriteFile(archive, AsText(Lh1Archive(s.name, coded, s.bytes)));
        // "tq" tests the archive and must exit with status zero; "pq" then prints the member,
        // which must equal the original.
        EXPECT_EQ(std::system(("cd '" + dir.path() + "' && lhasa tq '" + archive + "' >/dev/null 2>&1").c_str()), 0);
        const std::string printed = ReadCommand("cd '" + dir.path() + "' && lhasa pq '" + archive + "' 2>/dev/null");
        EXPECT_TRUE(printed == AsText(s.bytes)) << "lhasa printed " << printed.size() << " bytes";
    }
}

TEST(LzhufCrossCheck, LhasaRefusesADamagedStream) {
    // Guards the check above: lhasa really does verify what it decodes.
    if (!HaveCommand("command -v lhasa")) GTEST_SKIP() << "lhasa not installed";
    test::TempDir dir;
    const std::vector<uint8_t> text = test::TextBytes(20000);
    MemoryCodec enc;
    const std::vector<uint8_t> stream = enc.Compress(text);
    std::vector<uint8_t> coded(stream.begin() + 4, stream.end());
    // Flipping one bit mid-stream must make lhasa's test fail, showing that the check above can
    // fail.
    coded[coded.size() / 2] ^= 0x10;
    dir.WriteFile("bad.lzh", AsText(Lh1Archive("bad.txt", coded, text)));
    EXPECT_NE(std::system(("cd '" + dir.path() + "' && lhasa tq bad.lzh >/dev/null 2>&1").c_str()), 0);
}

TEST(LzhufCrossCheck, WeDecodeJlhaLh1Data) {
    if (!HaveCommand("command -v java") || !HaveCommand(std::string("test -r ") + kJlhaJar))
        GTEST_SKIP() << "java or libjlha-java not installed";
    test::TempDir dir;
    std::string args;
    const std::vector<Sample> samples = Samples();
    for (const Sample& s : samples) {
        dir.WriteFile(s.name, AsText(s.bytes));
        // Each sample contributes a quoted input path and its .lh1 output path, so one java run
        // encodes them all.
        args += " '" + (dir / s.name) + "' '" + (dir / (std::string(s.name) + ".lh1")) + "'";
    }
    const std::string cmd = std::string("java -cp ") + kJlhaJar + " '" + wyn::TestDataDir() + "/crypt/Lh1Encode.java'" + args;
    ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        const std::string coded = dir.ReadFile(std::string(s.name) + ".lh1");
        std::vector<uint8_t> stream;
        stream.reserve(4 + coded.size());
        // The jLHA output has no length prefix, so the 4-byte plain size our decoder reads first
        // is put in front of it.
        Put32(stream, static_cast<uint32_t>(s.bytes.size()));
        for (char c : coded) stream.push_back(static_cast<uint8_t>(c));
        MemoryCodec dec;
        EXPECT_TRUE(dec.Decompress(stream) == s.bytes);
        EXPECT_TRUE(dec.ok);
    }
}

}  // namespace
}  // namespace wyn
