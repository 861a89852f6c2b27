#include "fm/crypt/lzhuf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "fm/crypt/lzhuf_corpus.h"
#include "fm/crypt/memory_codec.h"
#include "fm/crypt/test_bytes.h"
#include "reference/published_lzss.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::MemoryCodec;

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Inputs where many earlier strings match equally far, so the search has many
// equally long matches to choose from.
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

std::vector<Input> Inputs() {
    std::vector<Input> inputs = {
        {"one byte", test::Bytes("x")},
        {"short text", test::Bytes("abracadabra abracadabra abracadabra")},
        {"all byte values", test::AllByteValues()},
        {"blanks (the ring's fill)", std::vector<uint8_t>(5000, ' ')},
        {"text", test::TextBytes(300000)},
        {"two letters", ManyEqualMatches(true, 200000)},
        {"sparse marks in blanks", ManyEqualMatches(false, 200000)},
    };
    for (test::CorpusFile& f : test::CodecCorpus()) inputs.push_back({f.name, std::move(f.bytes)});
    // Lengths about the edges of the window, the longest match and the search's buffer.
    for (const size_t n : {2, 3, 59, 60, 61, 4035, 4036, 4037, 4096 + 60, 65535, 65536, 65537, 3 * 65536 + 7}) {
        inputs.push_back({"text of " + std::to_string(n), test::TextBytes(n)});
        inputs.push_back({"two letters of " + std::to_string(n), ManyEqualMatches(true, n)});
    }
    return inputs;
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
        EXPECT_TRUE(dec.Decompress(stream, static_cast<uint32_t>(in.bytes.size())) == in.bytes);
        EXPECT_TRUE(dec.ok);
        EXPECT_EQ(dec.dataErrors, 0);
    }
}

// The search is bounded, the published one is exhaustive: the streams differ,
// but on every kind of file ours must be no more than 1% longer.
TEST(Lzhuf, StreamsAreNoLongerThanThePublishedEncoders) {
    for (test::CorpusFile& f : test::CodecCorpus()) {
        SCOPED_TRACE(f.name);
        // The published search is slow on the long log; its start says as much.
        f.bytes.resize(std::min<size_t>(f.bytes.size(), 200000));
        MemoryCodec enc;
        const size_t ours = enc.Compress(f.bytes).size();
        const size_t published =
            reference::CodedStream(static_cast<uint32_t>(f.bytes.size()), reference::PublishedTokens(f.bytes)).size();
        EXPECT_LE(ours * 100, published * 101) << ours << " bytes against " << published;
    }
}

// The decoder against the published encoder's streams: pinned, so the
// reference above is known to be the published encoder, and decoded back.
TEST(Lzhuf, DecodesThePublishedEncodersStreams) {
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
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> stream =
            reference::CodedStream(static_cast<uint32_t>(c.bytes.size()), reference::PublishedTokens(c.bytes));
        EXPECT_EQ(stream.size(), c.size);
        EXPECT_EQ(Crc32Update(stream, 0xFFFFFFFFu), c.crc);
        MemoryCodec dec;
        EXPECT_TRUE(dec.Decompress(stream, static_cast<uint32_t>(c.bytes.size())) == c.bytes);
        EXPECT_TRUE(dec.ok);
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

TEST(Lzhuf, FillsAndEarlierRunsDoNotChangeTheStream) {
    const std::vector<uint8_t> text = test::TextBytes(50000);
    MemoryCodec whole;
    const std::vector<uint8_t> a = whole.Compress(text);
    MemoryCodec trickle;
    trickle.blockLimit = 7;
    EXPECT_EQ(trickle.Compress(text), a);
    // A stream that has coded something before starts afresh.
    EXPECT_EQ(trickle.Compress(test::RandomBytes(5000)).size(), MemoryCodec().Compress(test::RandomBytes(5000)).size());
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

// The decoder copies matches from what it wrote before, but a sink may change
// the bytes it is handed (the cipher does, in place): that must not reach the
// copies. Text over several of the decoder's buffers, so matches reach back
// across every hand-over.
TEST(Lzhuf, DecodedBlocksMayBeChangedByTheSink) {
    struct Scribbler : MemoryCodec {
        std::vector<uint32_t> flushes;
        uint32_t WriteBlock(uint8_t* b, uint32_t n) override {
            flushes.push_back(n);
            const uint32_t taken = MemoryCodec::WriteBlock(b, n);
            std::fill(b, b + n, uint8_t{0xA5});
            return taken;
        }
    } dec;
    const std::vector<uint8_t> text = test::TextBytes(300000);
    const std::vector<uint8_t> stream = MemoryCodec().Compress(text);
    EXPECT_EQ(dec.Decompress(stream), text);
    ASSERT_GE(dec.flushes.size(), 2u);
    for (size_t i = 0; i + 1 < dec.flushes.size(); ++i) EXPECT_EQ(dec.flushes[i], CodecStream::kBufferSize);
}

TEST(Lzhuf, FailedReadsAndShortWritesStopWithAnError) {
    // The failures come in the first fill of the search's buffer or a later one.
    struct Case {
        size_t size;
        size_t readFailsAt;
        size_t writeShortAt;
    };
    for (const Case c : {Case{60000, 20480, 5000}, Case{600000, 300000, 90000}}) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes");
        const std::vector<uint8_t> text = test::TextBytes(c.size);
        for (const CodecIo which : {CodecIo::Reading, CodecIo::Writing}) {
            MemoryCodec enc;
            if (which == CodecIo::Reading) enc.failReadAt = c.readFailsAt;
            else enc.shortWriteAt = c.writeShortAt;
            enc.Compress(text);
            EXPECT_FALSE(enc.ok);
            EXPECT_EQ(enc.dataErrors, 1);
            EXPECT_EQ(enc.Error(), which);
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
