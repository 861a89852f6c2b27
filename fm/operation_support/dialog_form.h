// A dialog of an operation described as data: where its box stands, the lines
// of text in it, its fields and its buttons. An operation (or its own
// `<name>_dialog.cpp`) describes the form; the screen draws every form the
// same way, and the tests answer a form by its title.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wyn {

enum class FormFieldKind : uint8_t {
    Text,     // a line of text to edit
    Picture,  // text in a fixed picture: "#" takes a digit, anything else stands
    Check,    // a box that is checked or not
};

struct FormField {
    FormFieldKind kind = FormFieldKind::Text;
    int col = 0;                // screen column
    int row = 0;                // rows below the box's top line
    std::string text;           // Text, Picture: the value
    bool on = false;            // Check: the value
    int width = 0;              // Text: the columns shown
    int maxLength = 0;          // Text: the longest value (0: the width)
    std::string picture;        // Picture
    int longNameWidth = 0;      // Text that is a file name: its width in the Long names mode, where it
                                // takes a host name as the host does (fm/panels/name_field.h; 0: not a name)
    bool longPath = false;      // such a field takes a path: as long as the host takes one
};

struct FormLine {
    int col = 0;       // screen column; 0 centres the line in the box
    int row = 0;       // rows below the box's top line
    std::string text;
};

// Which help keys the form takes: F1 alone, or F1 with any shift (Ctrl+F1
// showing the index).
enum class FormHelpKeys : uint8_t { F1, EveryF1 };

struct DialogForm {
    std::string title;                    // in the top frame; names the form
    int titleCol = 0;                     // screen column of the title
    bool titleInTees = true;              // the title stands between tee brackets
    int left = 0, right = 0;              // screen columns of the frame
    int aboveMiddle = 0;                  // the top line is this many rows above the screen's middle
    int height = 0;                       // rows from the top line to the bottom line
    std::vector<FormLine> lines;
    std::vector<FormField> fields;
    int okCol = 0, okRow = 0;             // the Ok button (row below the top line)
    int cancelCol = 0, cancelRow = 0;     // the Cancel button
    int helpTopic = 0;
    FormHelpKeys helpKeys = FormHelpKeys::F1;
    int focus = -1;                       // the field the cursor starts in; -1: the first
};

// The text of a form's first field as the user left it; nullopt for a form
// cancelled (or one without fields).
inline std::optional<std::string> FirstFieldText(const std::optional<std::vector<FormField>>& fields) {
    if (!fields || fields->empty()) return std::nullopt;
    return fields->front().text;
}

}  // namespace wyn
