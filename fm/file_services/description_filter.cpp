/*
 * Streams description-file lines through a small state machine: each line's first bytes wait in
 * head_ until its name is known, then the line is dropped or passed to KeepByte, which trims
 * blanks and writes through out_. EndLine resets the state per line; Finish flushes an unended
 * last line.
 */
#include "fm/file_services/description_filter.h"

#include "platform/ascii_case.h"

namespace wyn {

DescriptionLineFilter::DescriptionLineFilter(std::string key, ByteSink out)
    : DescriptionLineFilter(std::unordered_set<std::string>{std::move(key)}, std::move(out)) {}

// Empty keys are skipped; longest_ caps how much of a line's start head_ must hold.
DescriptionLineFilter::DescriptionLineFilter(const std::unordered_set<std::string>& keys, ByteSink out)
    : out_(std::move(out)) {
    for (const std::string& k : keys) {
        if (k.empty()) continue;
        keys_.insert(k);
        if (k.size() > longest_) longest_ = k.size();
    }
}

void DescriptionLineFilter::Feed(std::string_view bytes) {
    for (const char c : bytes) Byte(c);
}

void DescriptionLineFilter::Finish() {
    if (state_ != Line::Name || !head_.empty()) EndLine();
}

void DescriptionLineFilter::Byte(char c) {
    // lastCr_ outlives a Feed call, so the LF of a CR LF pair split between pieces is still
    // swallowed.
    if (c == '\n' && lastCr_) {
        lastCr_ = false;
        return;
    }
    lastCr_ = c == '\r';
    if (c == '\r' || c == '\n') return EndLine();
    switch (state_) {
        case Line::Name:
            head_ += c;
            // A quoted long name holds blanks: it ends at its closing quote and a blank.
            if (c == ' ' && head_.front() == '"' && (head_.size() < 4 || head_[head_.size() - 2] != '"')) {
                if (head_.size() > longest_) KeepHead();
                return;
            }
            if (c == ' ') {
                head_.pop_back();
                // A quoted name (at least `""` plus one character) is matched as written; any
                // other name in capitals.
                const bool quoted = head_.size() >= 3 && head_.front() == '"';
                const bool named = !head_.empty() && keys_.count(quoted ? head_ : AsciiUpper(head_)) > 0;
                // The blank goes back so KeepHead writes it if text follows.
                head_ += ' ';
                if (named) {
                    state_ = Line::Drop;
                    dropped_ = true;
                    head_.clear();
                } else {
                    KeepHead();
                }
            } else if (head_.size() > longest_) {
                KeepHead();  // a name longer than every key is another file's
            }
            return;
        case Line::Keep: return KeepByte(c);
        case Line::Drop: return;
    }
}

void DescriptionLineFilter::KeepHead() {
    state_ = Line::Keep;
    std::string head;
    head.swap(head_);
    for (const char h : head) KeepByte(h);
}

void DescriptionLineFilter::KeepByte(char c) {
    // Leading blanks are never counted; inner blanks are written only before the next non-blank,
    // so trailing ones vanish: "a   b  " comes out as "a   b".
    if (c == ' ') {
        if (started_) ++blanks_;
        return;
    }
    static constexpr std::string_view kBlanks = "                                ";
    while (blanks_ > 0) {
        const size_t n = blanks_ < kBlanks.size() ? blanks_ : kBlanks.size();
        out_(kBlanks.substr(0, n));
        blanks_ -= n;
    }
    started_ = true;
    out_(std::string_view(&c, 1));
}

void DescriptionLineFilter::EndLine() {
    if (state_ == Line::Name) KeepHead();  // no blank: the line names no file
    // A line that wrote nothing, blank-only or empty, leaves no CR LF and so disappears.
    if (started_) out_("\r\n");
    state_ = Line::Name;
    head_.clear();
    blanks_ = 0;
    started_ = false;
}

void EndedLinesCopy::Feed(std::string_view bytes) {
    if (bytes.empty()) return;
    out_(bytes);
    last_ = bytes.back();
}

void EndedLinesCopy::Finish() {
    if (last_ != '\r' && last_ != '\n') out_("\r\n");
    // A second Finish adds nothing.
    last_ = '\n';
}

}  // namespace wyn
