/*
 * Sieves raw bytes for a LineSearch. The constructor picks an anchor and gives it to the finder:
 * the whole text, or, when blanks may be TABs, the text's longest run without blanks. Next takes
 * each anchor hit in turn and keeps the first that Fits. Fits checks the rest of the text outward
 * from that hit, and any byte beyond the window counts as matching.
 */
#include "common/line_search.h"

#include "platform/ascii_case.h"
#include "platform/blank_text.h"

namespace wyn {

namespace {


// Whether s blanks and t TABs of a file can show as k blanks: exactly k between
// two other characters, at least k at either end of the text.
bool RunFits(size_t k, size_t s, size_t t, bool atTextEnd) {
    // At either end of the text the line may go on, so a single TAB, or at least k blanks, can
    // cover the k blanks.
    if (atTextEnd) return t > 0 || s >= k;
    // Between characters, blanks alone must number exactly k; each TAB takes at least one column,
    // so s+t may not pass k (k=4, s=1, t=1 fits).
    return t == 0 ? s == k : s + t <= k;
}

std::string_view AnchorOf(std::string_view text, bool tabs, size_t& pos) {
    pos = 0;
    if (!tabs) return text;
    size_t best = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        // A strict > keeps the first of equally long runs; an all-blank text leaves length 0, so
        // Usable() is false.
        if (j - i > best) {
            best = j - i;
            pos = i;
        }
        i = j;
    }
    return text.substr(pos, best);
}

}  // namespace

SearchSieve::SearchSieve(const LineSearch& search)
    : text_(search.text),
      ignoreCase_(search.ignoreCase),
      tabs_(search.blanksMayBeTabs),
      finder_(AnchorOf(search.text, search.blanksMayBeTabs, anchorPos_), search.ignoreCase) {
    anchorLength_ = finder_.size();
}

bool SearchSieve::Same(uint8_t a, uint8_t b) const {
    return ignoreCase_ ? AsciiUpper(a) == AsciiUpper(b) : a == b;
}

bool SearchSieve::Fits(const uint8_t* p, size_t n, size_t at) const {
    // After the anchor.
    size_t i = anchorPos_ + anchorLength_, j = at + anchorLength_;
    while (i < text_.size()) {
        if (tabs_ && text_[i] == ' ') {
            size_t k = 0;
            while (i + k < text_.size() && text_[i + k] == ' ') ++k;
            size_t s = 0, t = 0;
            while (j < n && IsBlank(p[j])) (p[j++] == ' ' ? s : t)++;
            // The window ended inside the blank run, so the unseen rest counts as a match.
            if (j >= n) return true;
            if (!RunFits(k, s, t, i + k == text_.size())) return false;
            i += k;
            continue;
        }
        if (j >= n) return true;
        if (!Same(p[j], static_cast<uint8_t>(text_[i]))) return false;
        ++i;
        ++j;
    }
    // Before it.
    i = anchorPos_;
    j = at;
    while (i > 0) {
        if (tabs_ && text_[i - 1] == ' ') {
            size_t k = 0;
            while (k < i && text_[i - 1 - k] == ' ') ++k;
            size_t s = 0, t = 0;
            while (j > 0 && IsBlank(p[j - 1])) (p[--j] == ' ' ? s : t)++;
            if (j == 0) return true;
            if (!RunFits(k, s, t, k == i)) return false;
            i -= k;
            continue;
        }
        if (j == 0) return true;
        if (!Same(p[j - 1], static_cast<uint8_t>(text_[i - 1]))) return false;
        --i;
        --j;
    }
    return true;
}

size_t SearchSieve::Next(const uint8_t* p, size_t n, size_t from) const {
    while (from < n) {
        const size_t hit = from + finder_.Find(p + from, n - from);
        if (hit >= n) return n;
        if (Fits(p, n, hit)) return hit;
        from = hit + 1;
    }
    return n;
}

}  // namespace wyn
