// What the About boxes of WynFM and SetupWyn show and where: the texts as
// CP437 data and the rows they go on. The dialog code draws them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/environment_detect.h"

namespace wyn {

struct AboutBoxText {
    std::string_view title;        // at column 11 of the top row
    std::string_view productLine;  // centred on row top + 2
    // Centred on rows top + 4 onwards (up to top + 10).
    std::vector<std::string_view> moreLines;
    int extraRows;  // the window spans top .. top + extraRows
};

const AboutBoxText& WynFmAboutText();
const AboutBoxText& SetupAboutText();

struct AboutBoxLayout {
    int left = 10, right = 70;
    int top = 0, bottom = 0;
    int titleCol = 11;
    int centreLeft = 11, centreRight = 69;  // lines are centred between these columns
    int productRow = 0;
    int firstMoreRow = 0;
    int environmentRow = 0;
    int okCol = 36, okRow = 0;  // "Ok", hot letter O, colour "Function Window"
};

// Rows for a screen of screenRows rows: top = rows div 2 - 8.
AboutBoxLayout LayoutAboutBox(const AboutBoxText& text, int screenRows);

// The column where a text of that length starts when centred between two columns.
int CentredColumn(std::string_view text, int leftCol, int rightCol);

}  // namespace wyn
