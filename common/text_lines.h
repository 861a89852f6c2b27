// Reading the small texts kept beside the user's files (descriptions, dirinfo,
// the association file) line by line, once from start to end: only a line at a
// time is held, so a huge or damaged file costs one read and no more memory
// than a line, and the reader can be stopped between reads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dos/dos_code.h"

namespace wyn {

class Dos;

// What a Ctrl-Z means in the text.
enum class CtrlZ : unsigned char {
    EndsText,   // the text ends at the first one
    MarkAtEnd,  // only the file's very last byte is an end-of-file mark; elsewhere it is text
};

// Receives each line (without its ending); false stops the reading.
using LineSink = std::function<bool(std::string_view line)>;

// Splits bytes fed in pieces into lines: CR LF, LF or CR end a line (a CR LF pair
// split between two pieces is still one ending). A line keeps at most maxLine
// characters; the rest of a longer one is skipped.
class TextLineSplitter {
public:
    explicit TextLineSplitter(CtrlZ ctrlZ, size_t maxLine = 255) : ctrlZ_(ctrlZ), maxLine_(maxLine) {}
    // False once the sink asked to stop or the text has ended.
    bool Feed(std::string_view bytes, const LineSink& sink);
    // The end of the bytes: the last line when it has no ending.
    void Finish(const LineSink& sink);

private:
    bool Emit(const LineSink& sink);

    CtrlZ ctrlZ_;
    size_t maxLine_;
    std::string line_;
    bool open_ = false;     // a line has begun and not ended
    bool lastCr_ = false;   // the previous byte was a CR
    bool pendingZ_ = false; // a Ctrl-Z that is a mark only if nothing follows
    bool done_ = false;
};

// How a reading ended: read through (also when the sink ended it early), failed
// with a DOS code, or stopped by stop() before the end.
struct [[nodiscard]] TextLinesResult {
    DosCode code = kDosOk;  // the failed open or read; kDosOk otherwise
    bool stopped = false;   // stop() said so before the end

    bool Complete() const { return code == kDosOk && !stopped; }
};

// Bytes ReadTextLines reads between two questions to stop(): large, so the cost of a
// huge file is the one pass over it, not the calls.
constexpr size_t kTextLinesReadSize = 64 * 1024;

// Reads a DOS file through the splitter. stop is asked between reads. Lines read
// before a failure or a stop have been given to the sink.
TextLinesResult ReadTextLines(const Dos& dos, std::string_view path, CtrlZ ctrlZ, const LineSink& sink,
                              const std::function<bool()>& stop = {}, size_t maxLine = 255);

}  // namespace wyn
