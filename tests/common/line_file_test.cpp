/*
 * Tests LineFile, which splits a byte source into lines of at most 255 characters and builds an
 * index of line starts when opened. It then serves sequential ReadLine, random GoToLine, SeekFile
 * and forward or backward searches. Sources are a MemoryLineSource over a string, a CountingSource
 * that tallies bytes read or fails on a chosen read, and a Pipe with no size. Each fixture is
 * checked against ReferenceLines first, then read by LineFile with several read sizes so that
 * block ends and read ends fall in different places. Search tests compare Find and FindForward
 * with a plain scan, with a caller predicate deciding which candidate lines count.
 */
#include "common/line_file.h"

#include <gtest/gtest.h>

#include <random>

#include "common/line_search.h"
#include "support/line_reference.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::ReferenceLines;

// Uses a fixed DOS-style name. The default 1 MiB read size takes each small fixture in one read.
std::unique_ptr<LineFile> OpenText(const std::string& bytes, size_t block = 4096, size_t read = 1 << 20) {
    LineFileOptions o;
    o.blockSize = block;
    o.readSize = read;
    return LineFile::Open(std::make_unique<MemoryLineSource>(bytes), "C:\\TEST.TXT", o);
}

// A source that counts what is read and can fail.
class CountingSource final : public LineSource {
public:
    explicit CountingSource(std::string bytes, int64_t* readBytes = nullptr, int failAt = -1)
        : mem_(std::move(bytes)), readBytes_(readBytes), failAt_(failAt) {}
    SourceSize Size() override { return mem_.Size(); }
    // When failAt is set, the read numbered failAt, counting from 0, returns access denied without
    // touching memory. The tally counts only bytes actually delivered.
    DosCode ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) override {
        if (failAt_ >= 0 && reads_++ == failAt_) return kDosAccessDenied;
        const DosCode rc = mem_.ReadAt(offset, buf, n, got);
        if (readBytes_) *readBytes_ += static_cast<int64_t>(got);
        return rc;
    }

private:
    MemoryLineSource mem_;
    int64_t* readBytes_;
    int failAt_;
    int reads_ = 0;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// One text case: the raw bytes, the lines expected, and the block size used by both LineFile and
// the reference.
struct Fixture {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    size_t block = 4096;
};

std::vector<Fixture> Fixtures() {
    const std::string z = "\x1A";
    // The cases spell out these rules: CR, LF and CR LF each end a line, but LF followed by CR is
    // two endings, and lines are cut at 255 characters. A Ctrl-Z that is the last byte of a block
    // or of the file is dropped, one elsewhere is kept as text, and a CR LF split by a block end
    // or by a dropped mark still counts as one ending.
    std::vector<Fixture> f = {
        {"empty", "", {}},
        {"crlf", "one\r\ntwo\r\n\r\nfour\r\n", {"one", "two", "", "four"}},
        {"lf", "one\ntwo\n\nfour\n", {"one", "two", "", "four"}},
        {"cr", "one\rtwo\r\rfour\r", {"one", "two", "", "four"}},
        {"mixed", "a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "", "e"}},
        {"lf cr is two endings", "a\n\rb", {"a", "", "b"}},
        {"no final ending", "alpha\nbeta", {"alpha", "beta"}},
        {"only endings", "\r\n\n\r", {"", "", ""}},
        {"255 cap", Repeat('x', 300) + "\nnext\n", {Repeat('x', 255), "next"}},
        {"exactly 255", Repeat('y', 255) + "\r\n", {Repeat('y', 255)}},
        {"ctrl-z ends the file", "last\r\n" + z, {"last"}},
        {"ctrl-z after a line without ending", "last" + z, {"last"}},
        {"ctrl-z inside the text", "a" + z + "b\n", {"a" + z + "b"}},
        {"ctrl-z at a block end", Repeat('a', 4095) + z + "bc\n", {Repeat('a', 255)}},
        {"ctrl-z at a block end is not text", Repeat('a', 4094) + "\n" + z + "b\n", {Repeat('a', 255), "b"}},
        {"ctrl-z between cr and lf at a block end", Repeat('a', 4094) + "\r" + z + "\nb", {Repeat('a', 255), "b"}},
        {"ctrl-z before a block end stays", Repeat('a', 4093) + "\n" + z + "\n", {Repeat('a', 255), z}},
        {"cr lf split by a block end", Repeat('a', 4095) + "\r\nb\n", {Repeat('a', 255), "b"}},
        {"line across blocks", Repeat('a', 100) + "\n" + Repeat('b', 5000) + "\nc\n",
         {Repeat('a', 100), Repeat('b', 255), "c"}},
    };
    // Many short lines across several blocks, so the index has entries to use.
    Fixture many{"many lines", "", {}};
    // Every seventh line carries a TAB and the three kinds of ending rotate, so 3000 lines span
    // many 4096-byte blocks.
    for (int i = 1; i <= 3000; ++i) {
        const std::string l = "line " + std::to_string(i) + (i % 7 == 0 ? "\t tab" : "");
        many.bytes += l + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
        many.lines.push_back(l);
    }
    f.push_back(many);
    // Small blocks put block ends (and Ctrl-Z rules) in many places.
    Fixture small{"small blocks", "", {}, 256};
    // Line lengths of i times 7 mod 300 pass 255 for some lines, so the expected lines are cut; i
    // = 40 gives 280 bytes and an expected line of 255.
    for (int i = 1; i <= 200; ++i) {
        std::string l = Repeat(static_cast<char>('a' + i % 26), static_cast<size_t>(i * 7 % 300));
        small.bytes += l + (i % 2 ? "\r\n" : "\n");
        small.lines.push_back(l.substr(0, 255));
    }
    f.push_back(small);
    return f;
}

TEST(LineFile, ReadsEveryFixtureAsTheReferenceDoes) {
    for (const Fixture& fx : Fixtures()) {
        // The reference is checked first, so a wrong fixture is not blamed on LineFile.
        ASSERT_EQ(ReferenceLines(fx.bytes, fx.block), fx.lines) << fx.name << ": the fixture itself";
        // Read sizes of one block, two blocks and 1 MiB move where each read ends relative to the
        // block ends.
        for (size_t read : {fx.block, fx.block * 2, size_t{1} << 20}) {
            SCOPED_TRACE(std::string(fx.name) + " read " + std::to_string(read));
            auto lf = OpenText(fx.bytes, fx.block, read);
            ASSERT_TRUE(lf);
            ASSERT_EQ(lf->Error(), kLineOk);
            EXPECT_EQ(lf->TotalLines(), static_cast<int64_t>(fx.lines.size()));
            std::vector<std::string> seq;
            while (lf->ReadLine() == kLineOk) seq.push_back(lf->CurrentLine());
            // Once the last line has been read, ReadLine stops with kLineEof.
            EXPECT_EQ(lf->Error(), kLineEof);
            EXPECT_EQ(seq, fx.lines);
            // Any line, in any order, after the index is built.
            std::mt19937 rng(7);
            const int64_t total = lf->TotalLines();
            for (int k = 0; k < 200 && total > 0; ++k) {
                const int64_t n = std::uniform_int_distribution<int64_t>(1, total)(rng);
                ASSERT_EQ(lf->GoToLine(n), kLineOk) << n;
                ASSERT_EQ(lf->CurrentLine(), fx.lines[static_cast<size_t>(n - 1)]) << n;
                EXPECT_EQ(lf->CurrentLineNumber(), n);
            }
            // Line numbers start at 1; both 0 and total + 1 report kLineReadPastEnd.
            EXPECT_EQ(lf->GoToLine(total + 1), kLineReadPastEnd);
            EXPECT_EQ(lf->GoToLine(0), kLineReadPastEnd);
        }
    }
}

TEST(LineFile, IndexNotesOneLinePerBlockAndPointsAtLineStarts) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += "0123456789abcdef\r\n";  // 18 bytes a line
    auto lf = OpenText(bytes);
    ASSERT_TRUE(lf);
    const auto& index = lf->Index();
    ASSERT_EQ(index.front().line, 1);
    EXPECT_EQ(index.size(), bytes.size() / 4096 + 1);
    for (size_t i = 1; i < index.size(); ++i) {
        EXPECT_GE(index[i].offset, static_cast<int64_t>(i * 4096));
        EXPECT_EQ(index[i].offset, (index[i].line - 1) * 18);
    }
}

TEST(LineFile, AHugeLineIsNotReadAgainForEveryLineAfterIt) {
    const std::string bytes = "head\n" + Repeat('h', 2'000'000) + "\nafter 1\nafter 2\n";
    int64_t read = 0;
    LineFileOptions o;
    o.readSize = 64 * 1024;
    auto lf = LineFile::Open(std::make_unique<CountingSource>(bytes, &read), "X", o);
    ASSERT_TRUE(lf);
    EXPECT_EQ(lf->TotalLines(), 4);
    // The counter is reset after opening, so only the 40 GoToLine calls are measured. Staying
    // under 4 MiB means the 2,000,000-byte line was not read again for each call.
    read = 0;
    for (int round = 0; round < 10; ++round)
        for (int64_t n = 1; n <= 4; ++n) ASSERT_EQ(lf->GoToLine(n), kLineOk);
    EXPECT_EQ(lf->CurrentLine(), "after 2");
    EXPECT_LT(read, 4 * 1024 * 1024) << "each redraw re-read the long line";
}

TEST(LineFile, ReportsReadErrorsAndCannotOpenWithoutMemory) {
    // failAt 0 makes the very first read fail; Open still returns an object, and Error reports 5.
    auto failing = LineFile::Open(std::make_unique<CountingSource>("abc\n", nullptr, 0), "X");
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->Error(), 5);

    LineFileOptions tight;
    // Open returns null when memoryLimit cannot hold its buffers, and also when the block size is
    // 255.
    tight.memoryLimit = 100;
    EXPECT_FALSE(LineFile::Open(std::make_unique<MemoryLineSource>("abc\n"), "X", tight));
    tight.blockSize = 255;
    tight.memoryLimit = SIZE_MAX;
    EXPECT_FALSE(LineFile::Open(std::make_unique<MemoryLineSource>("abc\n"), "X", tight));

    // The index may grow as far as memory goes; only then does opening fail.
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "some text\n";
    LineFileOptions roomy;
    roomy.readSize = 4096;
    // 200000 bytes need about 49 index entries at 4096 bytes a block. The first limit is too small
    // for that and fails; the second is roomy enough and holds all 20000 lines.
    roomy.memoryLimit = 4096 + 256 + 16 * 16;
    EXPECT_FALSE(LineFile::Open(std::make_unique<MemoryLineSource>(big), "X", roomy));
    roomy.memoryLimit = 4096 + 256 + 16 * 128;
    auto ok = LineFile::Open(std::make_unique<MemoryLineSource>(big), "X", roomy);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->TotalLines(), 20000);
}

TEST(LineFile, AbortPollAbandonsIndexingBetweenReads) {
    std::string big;
    for (int i = 0; i < 10000; ++i) big += "line of text\n";
    int polls = 0;
    LineFileOptions o;
    o.readSize = 8192;
    // The poll runs between reads; returning true on its third call abandons indexing, leaving
    // kLineAborted and zero lines.
    o.abortPoll = [&] { return ++polls == 3; };
    auto lf = LineFile::Open(std::make_unique<MemoryLineSource>(big), "X", o);
    ASSERT_TRUE(lf);
    EXPECT_EQ(lf->Error(), kLineAborted);
    EXPECT_EQ(lf->TotalLines(), 0);
    EXPECT_EQ(polls, 3);
    // A file read in one go never asks.
    polls = 0;
    // The file is 130000 bytes, so a 1 MiB read takes it in one go and the poll is never reached.
    o.readSize = 1 << 20;
    auto whole = LineFile::Open(std::make_unique<MemoryLineSource>(big), "X", o);
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(whole->TotalLines(), 10000);
}

TEST(LineFile, SourceWithoutSizeIsNotARegularFile) {
    class Pipe final : public LineSource {
    public:
        // An empty SourceSize marks a source with no size; Open still returns an object but flags
        // it kLineNotRegular.
        SourceSize Size() override { return {}; }
        DosCode ReadAt(int64_t, uint8_t*, size_t, size_t& got) override {
            got = 0;
            return kDosOk;
        }
    };
    auto lf = LineFile::Open(std::make_unique<Pipe>(), "X");
    ASSERT_TRUE(lf);
    EXPECT_EQ(lf->Error(), kLineNotRegular);
    EXPECT_EQ(LineFileErrorText(lf->Error()), "Not a regular file.");
}

TEST(LineFile, SeekFileAndFilePosition) {
    auto lf = OpenText("abc\ndef\nghi\n");
    // Offset 4 is the start of "def", and FilePosition after ReadLine is 8, just past its LF.
    // Seeking to 12, the file's length, reports past end.
    EXPECT_EQ(lf->SeekFile(4), kLineOk);
    EXPECT_EQ(lf->FilePosition(), 4);
    ASSERT_EQ(lf->ReadLine(), kLineOk);
    EXPECT_EQ(lf->CurrentLine(), "def");
    EXPECT_EQ(lf->FilePosition(), 8);
    EXPECT_EQ(lf->SeekFile(12), kLineReadPastEnd);
    // After a seek GoToLine still finds its line.
    ASSERT_EQ(lf->GoToLine(3), kLineOk);
    EXPECT_EQ(lf->CurrentLine(), "ghi");
}

TEST(LineFile, ErrorTexts) {
    EXPECT_EQ(LineFileErrorText(0), "Success");
    EXPECT_EQ(LineFileErrorText(2), "File not found.");
    EXPECT_EQ(LineFileErrorText(100), "Attempted to read past end Of File.");
    EXPECT_EQ(LineFileErrorText(200), "Divide by zero.  Buffersize = 0?");
    EXPECT_EQ(LineFileErrorText(-1), "end Of File.");
    // A code with no text of its own falls back to "I/O Error" followed by the number.
    EXPECT_EQ(LineFileErrorText(152), "I/O Error 152");
}

TEST(LineFileSearch, FindsTheFirstAcceptedLineFromTheStartLine) {
    std::string bytes;
    for (int i = 1; i <= 5000; ++i) bytes += (i == 1200 || i == 4000 ? "has Needle here" : "plain line") + std::string("\r\n");
    auto lf = OpenText(bytes, 4096, 8192);  // small reads: occurrences meet read boundaries
    auto yes = [](int64_t) { return true; };
    // FindForward returns the first accepted line at or after the start line, 0 when there is
    // none, and -1 when the abort poll stops it. True makes the match ignore case, so "NEEDLE"
    // matches only with true.
    EXPECT_EQ(lf->FindForward(1, "NEEDLE", true, yes), 1200);
    EXPECT_EQ(lf->FindForward(1200, "NEEDLE", true, yes), 1200);
    EXPECT_EQ(lf->FindForward(1201, "NEEDLE", true, yes), 4000);
    EXPECT_EQ(lf->FindForward(4001, "NEEDLE", true, yes), 0);
    EXPECT_EQ(lf->FindForward(1, "NEEDLE", false, yes), 0);
    EXPECT_EQ(lf->FindForward(1, "Needle", false, yes), 1200);
    // The caller's own test has the last word.
    EXPECT_EQ(lf->FindForward(1, "needle", true, [](int64_t n) { return n > 2000; }), 4000);
    // Reading goes on normally afterwards.
    ASSERT_EQ(lf->GoToLine(4000), kLineOk);
    EXPECT_EQ(lf->CurrentLine(), "has Needle here");
    int calls = 0;
    // The poll answers true on its second call, so the search for a text found nowhere is
    // abandoned and returns -1.
    EXPECT_EQ(lf->FindForward(1, "absent", true, yes, [&] { return ++calls == 2; }), -1);
}

TEST(LineFileSearch, EveryOccurrencePositionAcrossReadsIsFound) {
    // The needle straddles each read boundary in turn.
    for (size_t shift = 0; shift < 8; ++shift) {
        // 4093 + shift dots place the five-byte needle from 3 bytes before the first read's end
        // (shift 0) to wholly inside the second read (shift 7). The split comes at every point,
        // including right at the boundary.
        std::string bytes = Repeat('.', 4096 - 3 + shift) + "XYZWV\n" + "tail\n";
        auto lf = OpenText(bytes, 4096, 4096);
        EXPECT_EQ(lf->FindForward(1, "xyzwv", true, [](int64_t) { return true; }), 1) << shift;
    }
}

TEST(LineFileSearch, LinesWithCtrlZMarksAreOfferedToTheCaller) {
    // "ab" + mark + "cd" reads as "abcd" though the bytes do not hold it.
    std::string bytes = Repeat('x', 4000) + "\n" + Repeat('-', 92) + "ab\x1A" + "cd\n";
    auto lf = OpenText(bytes);
    ASSERT_EQ(lf->GoToLine(2), kLineOk);
    EXPECT_NE(lf->CurrentLine().find("abcd"), std::string::npos);
    // The predicate re-reads each candidate through GoToLine, so the match is judged on the line
    // as read, not on the raw bytes.
    const int64_t found = lf->FindForward(1, "abcd", false, [&](int64_t n) {
        lf->GoToLine(n);
        return lf->CurrentLine().find("abcd") != std::string::npos;
    });
    EXPECT_EQ(found, 2);
}

TEST(LineFileSearch, BackwardFindsTheLastAcceptedLineUpToTheStartLine) {
    std::string bytes;
    for (int i = 1; i <= 5000; ++i) bytes += (i == 1200 || i == 4000 ? "has Needle here" : "plain line") + std::string("\r\n");
    auto lf = OpenText(bytes, 4096, 8192);
    auto yes = [](int64_t) { return true; };
    const LineSearch needle{"NEEDLE", true, false};
    // False searches backward from the start line, inclusive; a start past the last line begins at
    // the last line.
    EXPECT_EQ(lf->Find(5000, false, needle, yes), 4000);
    EXPECT_EQ(lf->Find(4000, false, needle, yes), 4000);
    EXPECT_EQ(lf->Find(3999, false, needle, yes), 1200);
    EXPECT_EQ(lf->Find(1199, false, needle, yes), 0);
    EXPECT_EQ(lf->Find(9999, false, needle, yes), 4000) << "from past the end: from the last line";
    EXPECT_EQ(lf->Find(5000, false, needle, [](int64_t n) { return n < 2000; }), 1200);
    ASSERT_EQ(lf->GoToLine(1200), kLineOk);
    EXPECT_EQ(lf->CurrentLine(), "has Needle here");
    int calls = 0;
    EXPECT_EQ(lf->Find(5000, false, LineSearch{"absent", true, false}, yes, [&] { return ++calls == 2; }), -1);
    // Straddling each read boundary, and behind a Ctrl-Z mark.
    for (size_t shift = 0; shift < 8; ++shift) {
        const std::string text = "head\n" + Repeat('.', 4096 - 3 + shift) + "XYZWV" + Repeat('.', 9000) + "\n";
        auto f = OpenText(text, 4096, 4096);
        EXPECT_EQ(f->Find(2, false, LineSearch{"xyzwv", true, false}, yes), 2) << shift;
    }
    auto z = OpenText(Repeat('x', 4000) + "\n" + Repeat('-', 92) + "ab\x1A" + "cd\n" + Repeat('y', 5000) + "\n");
    EXPECT_EQ(z->Find(3, false, LineSearch{"abcd", false, false}, [&](int64_t n) {
        z->GoToLine(n);
        return z->CurrentLine().find("abcd") != std::string::npos;
    }), 2);
}

// Lines judged as shown with TABs expanded: the sieve over the raw bytes must let
// every such line through in both directions. Checked against a plain scan.
TEST(LineFileSearch, BlanksInTheTextMatchExpandedTabsBothWays) {
    // TABs advance to the next multiple of 8 and the result is cut to 255, giving the shown form
    // the predicate judges.
    auto expand = [](const std::string& line) {
        std::string out;
        for (char c : line) {
            if (c == '\t') {
                do out += ' ';
                while (out.size() % 8 != 0);
            } else {
                out += c;
            }
        }
        return out.substr(0, 255);
    };
    std::mt19937 rng(7);
    // Random pieces of letters, blanks and TABs make lines whose shown form differs from their
    // bytes.
    const char* pieces[] = {"ab", "cd", " ", "  ", "\t", "\t\t", "Ab", "x", "   "};
    std::string bytes;
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string l;
        const int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) l += pieces[rng() % std::size(pieces)];
        lines.push_back(l);
        bytes += l + "\n";
    }
    auto lf = OpenText(bytes, 4096, 4096);
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(AsciiUpper(static_cast<uint8_t>(c)));
        return s;
    };
    for (const char* text : {"AB CD", "B  C", "AB       CD", "D       X", "AB", "CD  X", "B X", "  AB"}) {
        SCOPED_TRACE(text);
        // The truth for each line is whether its upper-cased shown form contains the text. The
        // texts are all upper case and the search ignores case, so the two agree.
        auto shown = [&](int64_t n) { return upper(expand(lines[static_cast<size_t>(n - 1)])).find(text) != std::string::npos; };
        for (int64_t from : {int64_t{1}, int64_t{700}, int64_t{2999}}) {
            // fwd and back come from a plain scan from the start line. Find must equal them in
            // both directions, so its raw-byte sieve may not skip any line the predicate would
            // accept.
            int64_t fwd = 0, back = 0;
            for (int64_t n = from; n <= 3000 && !fwd; ++n)
                if (shown(n)) fwd = n;
            for (int64_t n = from; n >= 1 && !back; --n)
                if (shown(n)) back = n;
            const LineSearch search{text, true, true};
            EXPECT_EQ(lf->Find(from, true, search, shown), fwd) << from;
            EXPECT_EQ(lf->Find(from, false, search, shown), back) << from;
        }
    }
    // A text of blanks alone has no sieve: every line is judged.
    const LineSearch blanks{"  ", false, true};
    EXPECT_EQ(lf->Find(1, true, blanks, [&](int64_t n) { return expand(lines[size_t(n - 1)]).find("  ") != std::string::npos; }),
              [&] {
                  for (size_t i = 0; i < lines.size(); ++i)
                      if (expand(lines[i]).find("  ") != std::string::npos) return int64_t(i + 1);
                  return int64_t{0};
              }());
}

}  // namespace
}  // namespace wyn
