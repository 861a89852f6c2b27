/*
 * Supplies the fixed About texts as function-local statics and turns a screen height into the rows
 * of the box, with CentredColumn placing each line between two columns.
 */
#include "common/ui/about_box.h"

namespace wyn {

const AboutBoxText& WynFmAboutText() {
    static const AboutBoxText text{
        "\xB9 About Wyn \xCC",
        "The Kestral Shell  v0.05\xE0",
        {"Two-panel file manager and DOS command shell", "", "Settings are kept in WYNFM.CFG;",
         "run SetupWyn to change them."},
        16,
    };
    return text;
}

const AboutBoxText& SetupAboutText() {
    static const AboutBoxText text{
        "\xB9 About Setup \xCC",
        "Kestral Shell Configuration Utility v0.05\xE0",
        {"Keys, colours, archivers, screen saver", "and options of the file manager,", "stored in WYNFM.CFG."},
        17,
    };
    return text;
}

AboutBoxLayout LayoutAboutBox(const AboutBoxText& text, int screenRows) {
    AboutBoxLayout l;
    // On 25 rows with extraRows 16: top 4, bottom 20, product row 6, more lines from 8,
    // environment row 16, Ok on 18.
    l.top = screenRows / 2 - 8;
    l.bottom = l.top + text.extraRows;
    l.productRow = l.top + 2;
    l.firstMoreRow = l.top + 4;
    l.environmentRow = l.top + 12;
    l.okRow = l.bottom - 2;
    return l;
}

int CentredColumn(std::string_view text, int leftCol, int rightCol) {
    const int width = rightCol - leftCol + 1;
    const int len = static_cast<int>(text.size());
    // A text as wide as the span or wider starts at the left column; "Ok" between 11 and 69 starts
    // at 11 + 57 / 2 = 39.
    return len >= width ? leftCol : leftCol + (width - len) / 2;
}

}  // namespace wyn
