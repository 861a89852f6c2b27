/*
 * Turns child output into plain CP437 text, one chunk at a time. Feed runs a small state machine
 * whose state_ survives between calls, so an escape sequence split across two chunks is still
 * swallowed whole. A UTF-8 character cut off at the end of a chunk is kept in pending_ and put in
 * front of the next chunk.
 */
#include "platform/term/terminal_text.h"

#include "platform/cp437.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

std::string TerminalTextFilter::Feed(std::string_view bytes) {
    std::string out;
    // pending_ is non-empty only when the last call stopped inside a character; joining it in
    // front lets the decoder see the whole sequence.
    std::string text = pending_ + std::string(bytes);
    pending_.clear();
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        switch (state_) {
            case State::Esc:
                // ESC [ opens a CSI. ESC ] P _ ^ open string sequences that run to BEL or ESC
                // backslash. ESC ( ) * + # takes exactly one more byte. Any other byte ends a
                // two-byte escape.
                if (b == '[') state_ = State::Csi;
                else if (b == ']' || b == 'P' || b == '_' || b == '^') state_ = State::Osc;
                else if (b == '(' || b == ')' || b == '*' || b == '+' || b == '#') state_ = State::Charset;
                else state_ = State::Text;
                ++i;
                continue;
            case State::Csi:
                // A CSI ends at its final byte in 0x40..0x7E; parameter and intermediate bytes are
                // skipped.
                if (b >= 0x40 && b <= 0x7E) state_ = State::Text;
                ++i;
                continue;
            case State::Osc:
                if (b == 0x07) state_ = State::Text;
                else if (b == 0x1B) state_ = State::OscEsc;
                ++i;
                continue;
            case State::OscEsc:
                // After an ESC inside a string, only a backslash ends the string; any other byte
                // goes back into it.
                state_ = b == '\\' ? State::Text : State::Osc;
                ++i;
                continue;
            case State::Charset:
                state_ = State::Text;
                ++i;
                continue;
            case State::Text:
                break;
        }
        if (b == 0x1B) {
            state_ = State::Esc;
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            // Of the controls and DEL, only bell, backspace, tab, line feed and carriage return
            // pass through; the rest are dropped.
            if (b == 0x07 || b == 0x08 || b == 0x09 || b == 0x0A || b == 0x0D) out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c;
        bool incomplete = false;
        const size_t n = DecodeValidUtf8(text, i, c, &incomplete);
        if (n == 0) {
            if (incomplete) {
                pending_ = text.substr(i);
                // This break leaves the for loop, so the kept tail is converted on the next Feed.
                break;
            }
            // A byte that cannot start a valid sequence becomes '?', and decoding resumes at the
            // next byte.
            out += '?';
            ++i;
            continue;
        }
        // Text to read, not a name: a look-alike (Greek beta as sharp s) beats a '?'.
        const uint8_t cp = UnicodeToCp437(c);
        // Only a result in CP437's upper half is kept; any lower result is shown as '?'.
        out += cp >= 0x80 ? static_cast<char>(cp) : '?';
        i += n;
    }
    return out;
}

}  // namespace wyn
