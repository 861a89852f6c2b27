#include "common/text_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"

namespace wyn {

namespace {
constexpr std::array<char, 3> kSpecial = {'\r', '\n', '\x1A'};
constexpr size_t kNotLooked = SIZE_MAX;

// The offset of the next CR, LF or Ctrl-Z at or after from (bytes.size() when none).
// next keeps where each was found, so a piece with many short lines is scanned once.
size_t NextSpecial(std::string_view bytes, size_t from, std::array<size_t, 3>& next) {
    size_t nearest = bytes.size();
    for (size_t k = 0; k < kSpecial.size(); ++k) {
        if (next[k] == kNotLooked || next[k] < from) {
            const void* hit = std::memchr(bytes.data() + from, kSpecial[k], bytes.size() - from);
            next[k] = hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes.data()) : bytes.size();
        }
        nearest = std::min(nearest, next[k]);
    }
    return nearest;
}

}  // namespace

bool TextLineSplitter::Emit(const LineSink& sink) {
    open_ = false;
    const bool more = sink(line_);
    line_.clear();
    if (!more) done_ = true;
    return more;
}

bool TextLineSplitter::Feed(std::string_view bytes, const LineSink& sink) {
    std::array<size_t, 3> next;  // where each line-breaking character comes next
    next.fill(kNotLooked);
    size_t i = 0;
    while (i < bytes.size()) {
        if (done_) return false;
        if (pendingZ_) {
            // Not the last byte after all: an ordinary character.
            pendingZ_ = false;
            open_ = true;
            if (line_.size() < maxLine_) line_ += '\x1A';
        }
        const char c = bytes[i];
        if (c == '\n' && lastCr_) {
            lastCr_ = false;
            ++i;
            continue;
        }
        lastCr_ = c == '\r';
        if (c == '\r' || c == '\n') {
            ++i;
            if (!Emit(sink)) return false;
            continue;
        }
        if (c == '\x1A') {
            ++i;
            if (ctrlZ_ == CtrlZ::EndsText) {
                Finish(sink);
                return false;
            }
            pendingZ_ = true;
            continue;
        }
        // The run of plain characters up to the next special one, taken in one step:
        // a huge line costs a fast scan, not a step per byte.
        const size_t end = NextSpecial(bytes, i, next);
        open_ = true;
        if (line_.size() < maxLine_) line_.append(bytes.substr(i, std::min(end - i, maxLine_ - line_.size())));
        i = end;
    }
    return !done_;
}

void TextLineSplitter::Finish(const LineSink& sink) {
    if (done_) return;
    pendingZ_ = false;
    if (open_) Emit(sink);
    done_ = true;
}

TextLinesResult ReadTextLines(const Dos& dos, std::string_view path, CtrlZ ctrlZ, const LineSink& sink,
                              const std::function<bool()>& stop, size_t maxLine) {
    DosFile file;
    if (const DosCode rc = dos.Open(path, DosOpenMode::Read, file); rc != kDosOk) return {rc};
    TextLineSplitter splitter(ctrlZ, maxLine);
    std::vector<char> buf(kTextLinesReadSize);
    for (;;) {
        if (stop && stop()) return {kDosOk, true};
        size_t got = 0;
        if (const DosCode rc = file.Read(buf.data(), buf.size(), got); rc != kDosOk) return {rc};
        if (!splitter.Feed(std::string_view(buf.data(), got), sink)) return {};
        if (got < buf.size()) break;
    }
    splitter.Finish(sink);
    return {};
}

}  // namespace wyn
