// An editor on a headless screen: text in, scripted keys, then the text, the
// cursor and the screen out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/editor/editor.h"
#include "support/key_events.h"
#include "support/kit_host.h"

namespace wyn::test {

constexpr int kDone = 35;  // the command a script ends with (F2)

inline uint8_t Ctrl(char letter) { return static_cast<uint8_t>(letter - 'A' + 1); }

struct EditorHarness {
    KitHost kit;
    Editor editor;

    std::vector<std::string> messages;

    explicit EditorHarness(EditorSettings s = {}, int rows = 25) : editor(kit.input, s) {
        kit.Video().SetRows(rows);
        editor.Hooks().message = [this](std::string_view m) { messages.emplace_back(m); };
        editor.Start(1, 2, 80, rows - 1);
        editor.AddCommand(kDone, {key::kF2, 0}, {Ctrl('K'), Ctrl('S')});
        editor.AddCommand(36, {key::kCtrlF1 + 1, 0}, {Ctrl('K'), Ctrl('X')});
        editor.AddCommand(37, {key::kAltF1 + 1, 0}, {Ctrl('K'), Ctrl('Q')});
    }
    void Push(uint8_t code) { kit.console.PushKey(EventFor(code)); }
    void Push(std::string_view text) {
        // Typed characters, CP437 letters above 127 among them, come with their byte.
        for (char c : text) kit.console.PushKey(KeyEvent{ScanCodeForChar(static_cast<uint8_t>(c)), static_cast<uint8_t>(c)});
    }
    // Runs the editor over the keys given so far followed by F2; returns the command that ended it.
    int Finish() {
        Push(key::kF2);
        return editor.Run();
    }
    // The text with "|" where the cursor is.
    std::string WithCursor() const {
        std::string out;
        const EditText& t = editor.Text();
        for (int64_t l = 0; l < t.LineCount(); ++l) {
            const std::string_view s = t.Text(l);
            if (l == editor.Cursor().line) {
                out.append(s, 0, editor.Cursor().col);
                out.push_back('|');
                out.append(s, editor.Cursor().col);
            } else {
                out += s;
            }
            out += LineEndBytes(t.End(l));
        }
        return out;
    }
    std::string Row(int r) { return kit.Video().RowText(r); }
};

// Text typed at a UTF-8 terminal: every character comes with its code point.
struct Typed {
    const char* utf8;
};

// A script step: a key, or text typed one character at a time (CP437 bytes, or Typed).
struct Step {
    Step(uint8_t k) : key(k) {}                            // NOLINT: steps read best as bare keys
    Step(const char* t) : text(t) {}                       // NOLINT
    Step(Typed t) : text(t.utf8), typed(true) {}           // NOLINT
    uint8_t key = 0;
    std::string text;
    bool typed = false;
};

inline void Play(EditorHarness& h, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.typed) PushTyped(h.kit.console, s.text);
        else if (s.text.empty()) h.Push(s.key);
        else h.Push(s.text);
    }
}

}  // namespace wyn::test
