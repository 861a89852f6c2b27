#include "fm/crypt/lzhuf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/crc32.h"
#include "fm/crypt/lzss_match_finder.h"
#include "fm/crypt/memory_codec.h"
#include "fm/crypt/test_bytes.h"

namespace wyn {
namespace {

using test::MemoryCodec;

struct Input {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<Input> Inputs() {
    return {
        {"one byte", test::Bytes("x")},
        {"short text", test::Bytes("abracadabra abracadabra abracadabra")},
        {"all byte values", test::AllByteValues()},
        {"zeros", std::vector<uint8_t>(70000, 0)},
        {"blanks (the ring's fill)", std::vector<uint8_t>(5000, ' ')},
        {"text", test::TextBytes(300000)},
        {"random", test::RandomBytes(100000)},
        {"block sizes", test::TextBytes(10240 * 3 + 7)},
    };
}

TEST(Lzhuf, RoundTrips) {
    for (const Input& in : Inputs()) {
        SCOPED_TRACE(in.name);
        MemoryCodec enc;
        const std::vector<uint8_t> stream = enc.Compress(in.bytes);
        ASSERT_TRUE(enc.ok);
        EXPECT_EQ(enc.codedBytes + 4u, stream.size());
        EXPECT_EQ(enc.BytesIn(), in.bytes.size());
        EXPECT_EQ(stream[0] | (stream[1] << 8) | (stream[2] << 16) | (stream[3] << 24),
                  static_cast<int>(in.bytes.size()));
        MemoryCodec dec;
        EXPECT_EQ(dec.Decompress(stream, static_cast<uint32_t>(in.bytes.size())), in.bytes);
        EXPECT_TRUE(dec.ok);
        EXPECT_EQ(dec.dataErrors, 0);
    }
}

// Inputs where many earlier strings match equally far, so the search's choice
// among equally long matches (the nearest the tree walk passes) decides the stream.
std::vector<uint8_t> ManyEqualMatches(bool twoLetters, size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 2024;
    const auto next = [&x] { return (x = x * 1103515245u + 12345u) >> 16; };
    for (uint8_t& b : v) {
        if (twoLetters) b = static_cast<uint8_t>("ab"[next() & 1]);
        else b = (next() % 97 == 0) ? static_cast<uint8_t>(next() % 4) : ' ';
    }
    return v;
}

TEST(Lzhuf, StreamsArePinned) {
    // The encoder's choices are part of the published method (lhasa checks that
    // the streams decode; these pin that faster searches choose the same matches).
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t crc;
        size_t size;
    };
    const Case cases[] = {
        {"text", test::TextBytes(300000), 0x2B2A43A0u, 60338},
        {"random", test::RandomBytes(100000), 0x0E37B8A7u, 100177},
        {"zeros", std::vector<uint8_t>(70000, 0), 0x6A462F7Cu, 1504},
        {"two letters", ManyEqualMatches(true, 200000), 0x52A3D3BFu, 31757},
        {"sparse marks in blanks", ManyEqualMatches(false, 200000), 0x371A7294u, 5705},
    };
    for (const Case& c : cases) {
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            MemoryCodec enc;
            enc.SetSearchThreads(threads);
            const std::vector<uint8_t> stream = enc.Compress(c.bytes);
            EXPECT_EQ(stream.size(), c.size);
            EXPECT_EQ(Crc32Update(stream, 0xFFFFFFFFu), c.crc);
        }
    }
}

// With a second search thread the trees are split by first byte; the stream
// must not change wherever the pieces of input end, however the work falls, or
// however the input ends (two threads are used from one ring's worth of input).
TEST(Lzhuf, TwoSearchThreadsGiveTheSameStream) {
    constexpr size_t piece = lzss::MatchFinder::kPieceSize;
    std::vector<uint8_t> changing(piece + 5000, 'a');  // the split is made on the first piece alone
    const std::vector<uint8_t> text = test::TextBytes(2 * piece);
    changing.insert(changing.end(), text.begin(), text.end());
    std::vector<uint8_t> mixed = test::TextBytes(3 * piece + 7);
    for (size_t at = 1000; at + 3000 < mixed.size(); at += 40000) {
        const std::vector<uint8_t> noise = test::RandomBytes(3000, static_cast<uint32_t>(at));
        std::copy(noise.begin(), noise.end(), mixed.begin() + static_cast<long>(at));
    }
    const Input cases[] = {
        {"a piece less one", test::TextBytes(piece - 1)},
        {"a piece", test::TextBytes(piece)},
        {"a piece and one", test::TextBytes(piece + 1)},
        {"a piece and a look-ahead less one", test::TextBytes(piece + 59)},
        {"text and noise over pieces", mixed},
        {"statistics that change", changing},
        {"two letters", ManyEqualMatches(true, 2 * piece + 3)},
        // The last look-ahead runs past the input into what the ring held before.
        {"a ring of two letters", ManyEqualMatches(true, 4096)},
        {"a ring of two letters and one", ManyEqualMatches(true, 4097)},
        {"a ring of two letters and a look-ahead", ManyEqualMatches(true, 4096 + 60)},
        {"two rings of sparse marks and some", ManyEqualMatches(false, 2 * 4096 + 37)},
    };
    for (const Input& c : cases) {
        for (const size_t fill : {CodecStream::kBufferSize, size_t{7}}) {
            SCOPED_TRACE(std::string(c.name) + ", fills of " + std::to_string(fill));
            MemoryCodec one;
            one.SetSearchThreads(1);
            one.blockLimit = fill;
            const std::vector<uint8_t> a = one.Compress(c.bytes);
            ASSERT_TRUE(one.ok);
            MemoryCodec two;
            two.SetSearchThreads(2);
            two.blockLimit = fill;
            EXPECT_EQ(two.Compress(c.bytes), a);
            EXPECT_TRUE(two.ok);
            EXPECT_EQ(two.BytesIn(), c.bytes.size());
            MemoryCodec dec;
            EXPECT_EQ(dec.Decompress(a, static_cast<uint32_t>(c.bytes.size())), c.bytes);
        }
    }
}

TEST(Lzhuf, ShrinksRepetitiveData) {
    MemoryCodec enc;
    EXPECT_LT(enc.Compress(test::TextBytes(100000)).size(), 50000u);
    EXPECT_LT(enc.Compress(std::vector<uint8_t>(100000, 0)).size(), 3000u);
}

TEST(Lzhuf, EmptyInputIsTheLengthAlone) {
    MemoryCodec enc;
    EXPECT_EQ(enc.Compress({}), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(enc.codedBytes, 0u);
    MemoryCodec dec;
    EXPECT_TRUE(dec.Decompress(std::vector<uint8_t>(4, 0)).empty());
    EXPECT_TRUE(dec.ok);
}

TEST(Lzhuf, SmallFillsGiveTheSameStream) {
    const std::vector<uint8_t> text = test::TextBytes(50000);
    MemoryCodec whole;
    const std::vector<uint8_t> a = whole.Compress(text);
    MemoryCodec trickle;
    trickle.blockLimit = 7;
    EXPECT_EQ(trickle.Compress(text), a);
    MemoryCodec dec;
    dec.blockLimit = 3;
    EXPECT_EQ(dec.Decompress(a), text);
}

TEST(Lzhuf, OutputIsFlushedInFullBlocksThenTheRest) {
    struct Recorder : MemoryCodec {
        std::vector<uint32_t> flushes;
        uint32_t WriteBlock(uint8_t* b, uint32_t n) override {
            flushes.push_back(n);
            return MemoryCodec::WriteBlock(b, n);
        }
    } enc;
    const std::vector<uint8_t> stream = enc.Compress(test::RandomBytes(25000));
    ASSERT_GE(enc.flushes.size(), 3u);
    for (size_t i = 0; i + 1 < enc.flushes.size(); ++i) EXPECT_EQ(enc.flushes[i], CodecStream::kBufferSize);
    EXPECT_EQ(stream.size() % CodecStream::kBufferSize, enc.flushes.back() % CodecStream::kBufferSize);
}

TEST(Lzhuf, FailedReadsAndShortWritesStopWithAnError) {
    // Small and large inputs, with one and two search threads; the failures come
    // in the first piece of input or a later one.
    struct Case {
        size_t size;
        size_t readFailsAt;
        size_t writeShortAt;
    };
    for (const Case c : {Case{60000, 20480, 5000}, Case{600000, 300000, 90000}}) {
        const std::vector<uint8_t> text = test::TextBytes(c.size);
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.size) + " bytes, threads " + std::to_string(threads));
            MemoryCodec readFails;
            readFails.SetSearchThreads(threads);
            readFails.failReadAt = c.readFailsAt;
            readFails.Compress(text);
            EXPECT_FALSE(readFails.ok);
            EXPECT_EQ(readFails.dataErrors, 1);
            EXPECT_EQ(readFails.Error(), CodecIo::Reading);

            MemoryCodec writeShort;
            writeShort.SetSearchThreads(threads);
            writeShort.shortWriteAt = c.writeShortAt;
            writeShort.Compress(text);
            EXPECT_FALSE(writeShort.ok);
            EXPECT_EQ(writeShort.dataErrors, 1);
            EXPECT_EQ(writeShort.Error(), CodecIo::Writing);
        }
    }

    const std::vector<uint8_t> text = test::TextBytes(60000);

    MemoryCodec enc;
    const std::vector<uint8_t> stream = enc.Compress(text);
    MemoryCodec decShort;
    decShort.shortWriteAt = 100;
    decShort.Decompress(stream);
    EXPECT_FALSE(decShort.ok);
    EXPECT_EQ(decShort.Error(), CodecIo::Writing);
}

TEST(Lzhuf, DamagedStreamsEndWithAReadingError) {
    const std::vector<uint8_t> text = test::TextBytes(40000);
    MemoryCodec enc;
    const std::vector<uint8_t> stream = enc.Compress(text);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<uint32_t> expected;
    };
    std::vector<uint8_t> cut(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
    std::vector<uint8_t> huge = stream;
    huge[3] = 0x7F;  // claims about 2 GB
    std::vector<uint8_t> prefixOnly(stream.begin(), stream.begin() + 2);
    const Case cases[] = {
        {"cut in half", cut, {}},
        {"length far beyond the data", huge, {}},
        {"length other than expected", stream, 39999},
        {"prefix cut short", prefixOnly, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCodec dec;
        dec.Decompress(c.bytes, c.expected);
        EXPECT_FALSE(dec.ok);
        EXPECT_EQ(dec.Error(), CodecIo::Reading);
        // Damaged data can never make more than a few symbols' worth past the real input.
        EXPECT_LE(dec.output.size(), c.bytes.size() * 8 * 60 + 60);
    }
}

}  // namespace
}  // namespace wyn
