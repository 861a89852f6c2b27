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
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {
namespace {

using test::MemoryCodec;

bool HaveCommand(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

constexpr const char* kJlhaJar = "/usr/share/java/jlha.jar";

// CRC-16 of LHarc members: reflected polynomial A001h, start 0.
uint16_t Crc16(const std::vector<uint8_t>& data) {
    uint16_t crc = 0;
    for (uint8_t b : data) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// One level-0 member holding coded -lh1- data, then the end mark.
std::vector<uint8_t> Lh1Archive(const std::string& name, const std::vector<uint8_t>& coded,
                                const std::vector<uint8_t>& original) {
    std::vector<uint8_t> h;
    for (char c : std::string("-lh1-")) h.push_back(static_cast<uint8_t>(c));
    Put32(h, static_cast<uint32_t>(coded.size()));
    Put32(h, static_cast<uint32_t>(original.size()));
    Put32(h, 0x5A8C6000);  // a DOS stamp
    h.push_back(0x20);     // attribute
    h.push_back(0);        // header level
    h.push_back(static_cast<uint8_t>(name.size()));
    h.insert(h.end(), name.begin(), name.end());
    const uint16_t crc = Crc16(original);
    h.push_back(static_cast<uint8_t>(crc));
    h.push_back(static_cast<uint8_t>(crc >> 8));
    uint8_t sum = 0;
    for (uint8_t b : h) sum = static_cast<uint8_t>(sum + b);
    std::vector<uint8_t> out;
    out.reserve(2 + h.size() + coded.size() + 1);
    out.push_back(static_cast<uint8_t>(h.size()));
    out.push_back(sum);
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), coded.begin(), coded.end());
    out.push_back(0);
    return out;
}

std::string AsText(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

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
    for (test::CorpusFile& f : test::CodecCorpus()) samples.push_back({f.name, std::move(f.bytes)});
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        MemoryCodec enc;
        const std::vector<uint8_t> stream = enc.Compress(s.bytes);
        ASSERT_TRUE(enc.ok);
        const std::vector<uint8_t> coded(stream.begin() + 4, stream.end());
        const std::string archive = std::string(s.name) + ".lzh";
        dir.WriteFile(archive, AsText(Lh1Archive(s.name, coded, s.bytes)));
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
        args += " '" + (dir / s.name) + "' '" + (dir / (std::string(s.name) + ".lh1")) + "'";
    }
    const std::string cmd = std::string("java -cp ") + kJlhaJar + " '" + wyn::TestDataDir() + "/crypt/Lh1Encode.java'" + args;
    ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        const std::string coded = dir.ReadFile(std::string(s.name) + ".lh1");
        std::vector<uint8_t> stream;
        stream.reserve(4 + coded.size());
        Put32(stream, static_cast<uint32_t>(s.bytes.size()));
        for (char c : coded) stream.push_back(static_cast<uint8_t>(c));
        MemoryCodec dec;
        EXPECT_TRUE(dec.Decompress(stream) == s.bytes);
        EXPECT_TRUE(dec.ok);
    }
}

}  // namespace
}  // namespace wyn
