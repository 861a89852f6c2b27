// Speed search in WynFM: which keys extend, shorten or end a search, and the
// panel's cursor following it.
#include "fm/speed_search.h"

#include "fm/wynfm.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

namespace {

constexpr int kSpeedSearchHelpTopic = 90;

}  // namespace

void WynFm::SpeedSearchKey(uint8_t key, char32_t typed) {
    auto add = [&](std::string_view ch) {
        if (!speedSearch_.IsOpen()) OpenSpeedSearch();
        if (speedSearch_.IsOpen()) SpeedSearchAdd(ch);
    };
    if (typed >= 0x80) {
        // A letter of a name, even where its code is an Alt key's or an ending key's
        // ("è" is Ctrl-PgUp's); one CP437 lacks (its code is '?') is in no DOS name,
        // though in a host name of the Long names mode.
        // A host name holds the letter itself, not the code page's look-alike ("ø" is
        // given as phi's code).
        if (panels_[0].longNames && Cp437ToUnicode(key) != typed) {
            std::string utf8;
            AppendUtf8(utf8, typed);
            add(DosTextFromTyped(utf8));
        } else if (key != '?') {
            add(std::string(1, static_cast<char>(key)));
        }
        return;
    }
    char ch = AltKeyCharacter(key);
    if (ch == 0) ch = AsciiUpper(static_cast<char>(key));
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c == key::kBackspace) {
        if (session_.speedSearch.empty()) return;
        if (const std::optional<std::string> again = speedSearch_.Shorten()) return SpeedSearchAdd(*again);
        return CloseSpeedSearch();
    }
    if (EndsSpeedSearch(c)) {
        CloseSpeedSearch();
        if (key != key::kEsc) DispatchKey(key);
        return;
    }
    if (IsSpeedSearchCharacter(c)) return add(std::string(1, ch));
    // Host names hold blanks: in the Long names mode a search goes on over one.
    if (c == ' ' && panels_[0].longNames && speedSearch_.IsOpen() && !session_.speedSearch.empty()) return add(" ");
    if (c == key::kF1) ShowHelpTopic(kSpeedSearchHelpTopic);
}

void WynFm::OpenSpeedSearch() {
    if (!panels_[0].ListsFiles()) return;
    if (session_.inputMode != 0 || !session_.panelsShown) return;
    DrawFunctionBar(kBarPlain);
    speedSearch_.Open(bottom_);
}

void WynFm::SpeedSearchAdd(std::string_view ch) {
    Panel& a = panels_[0];
    const int i = speedSearch_.Extend(ch, a.entries, a.longNames);
    if (i == 0) return;  // nothing starts so: the character is not taken
    HideCursor();
    a.cursor = i;
    a.topIndex = SpeedSearchTop(a.topIndex, i, a.VisibleLines());
    RedrawActive();
    // The panel may have painted over the box.
    speedSearch_.Draw();
}

void WynFm::CloseSpeedSearch() {
    speedSearch_.Close();
    // What lay beneath the box was saved before the panel moved.
    DrawPanels();
    DrawPrompt();
}

}  // namespace wyn
