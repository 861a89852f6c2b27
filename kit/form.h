// Input forms: the fields and push buttons of every dialog. A form is a list of
// fields in focus order over a window the caller has opened; Run() edits them
// until a button, Enter or Esc ends it and reports the ending key.
//
// Values live inside the form while it runs. When the form ends accepted, each
// field the user changed is written back to the variable it is bound to (if
// any); fields the user did not touch never write anything, so a value the form
// could not show whole is never cut short.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/input.h"
#include "platform/video.h"

namespace wyn {

class Form;

enum class FieldKind : uint8_t { Text, Password, Picture, Number, Bool, Radio, Button };

// How a yes/no or check field looks: "X" alone (inside brackets the caller
// wrote), "[X]" with its own brackets, or "Yes"/"No ".
enum class BoolStyle : uint8_t { Mark, Boxed, YesNo };

enum class ButtonRole : uint8_t {
    Accept,   // ends the form accepted (values are checked and written back)
    Cancel,   // ends the form as Esc does
    Command,  // runs the button's action and goes on
};

struct FormColours {
    uint8_t field = 0x1F;        // an input field without the focus
    uint8_t fieldFocus = 0x70;   // the field being edited
    // An offered value, selected until the first key decides its fate; 0: the
    // focus colour with foreground and background swapped.
    uint8_t fieldSelected = 0;
    uint8_t button = 0x70;       // button face
    uint8_t buttonHot = 0x74;    // its hot letter
    uint8_t buttonFocus = 0x1F;  // the highlighted button
    uint8_t buttonFocusHot = 0x1E;
};

struct TextFieldOptions {
    int width = 12;       // columns on the screen
    int maxLength = 0;    // characters that may be typed; 0: the width
    bool upper = false;   // typed letters become capitals
    // Takes every character the keyboard types, those CP437 lacks too (a search
    // text for a UTF-8 file). Such a field speaks UTF-8: its value, what it writes
    // back and Text(). Other text fields take ASCII and the characters CP437 has,
    // as its bytes, and refuse the rest.
    bool anyCharacter = false;
};

struct ButtonOptions {
    int width = 8;
    char hot = 0;  // hot letter (Alt+letter presses the button); 0: the label's first letter
    ButtonRole role = ButtonRole::Accept;
    std::function<void(Form&)> action;  // for ButtonRole::Command
    bool shadow = true;
};

// What a key hook tells the form to do with the key it saw first.
enum class HookAction : uint8_t {
    Pass,     // go on with the (possibly replaced) key
    Handled,  // the hook dealt with it; read the next key
    Accept,   // end the form accepted, as Ok would
    Cancel,   // end the form as Esc would
    Press,    // press the button given in HookResult::field
};
struct HookResult {
    HookAction action = HookAction::Pass;
    int field = -1;
};
// Sees every key before the form; may replace it (Alt-C -> Esc) through the reference.
using KeyHook = std::function<HookResult(Form&, uint8_t& key)>;

struct FormResult {
    bool accepted = false;
    uint8_t endKey = 0;  // the key (or mouse code) that ended the form
    int button = -1;     // the field number of the button that ended it, or -1
};

// Draws a push button: the label centred in width cells (a longer label keeps
// its middle), the hot letter's first appearance in hotAttr, and, when asked,
// the shadow: "▀" under it from x + 1 and "▄" right of it, in the colour found
// there with a dark grey foreground.
void DrawButtonFace(VideoModel& video, int x, int y, int width, std::string_view label, char hot, uint8_t attr,
                    uint8_t hotAttr, bool shadow);
// The label fitted to the width as DrawButtonFace shows it.
std::string FitButtonLabel(std::string_view label, int width);

class Form {
public:
    explicit Form(Input& input);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void SetColours(const FormColours& c) { colours_ = c; }
    const FormColours& Colours() const { return colours_; }
    void SetKeyHook(KeyHook hook) { hook_ = std::move(hook); }
    // Enter on a field that is not a button moves to the next field, and accepts
    // on the last one before the buttons (otherwise Enter accepts at once).
    void SetEnterMovesToNext(bool on) { enterMovesToNext_ = on; }
    // A plain letter presses the button with that hot letter, unless the focus is
    // on a field where letters are typed.
    void SetLetterHotKeys(bool on) { letterHotKeys_ = on; }
    // Left and Right move between fields that do not use them (buttons, check
    // boxes); on by default.
    void SetArrowsMoveBetweenFields(bool on) { arrowsMove_ = on; }

    // Fields, in focus order. Each returns its field number. Coordinates are
    // screen columns and rows (1-based).
    int AddText(int col, int row, std::string_view value, const TextFieldOptions& opt, std::string* bound = nullptr);
    // Shows one "*" per character; never the characters themselves.
    int AddPassword(int col, int row, std::string_view value, const TextFieldOptions& opt,
                    std::string* bound = nullptr);
    // picture: "#" a digit (or blank), "X" any character, "!" any character in
    // capitals; everything else is a literal the cursor skips ("##:##:##").
    int AddPicture(int col, int row, std::string_view picture, std::string_view value,
                   std::string* bound = nullptr);
    // A whole number of at most width characters within [min, max]; a value out
    // of range is refused when the user tries to leave the field or accept.
    int AddNumber(int col, int row, int width, long value, long min, long max, long* bound = nullptr);
    int AddBool(int col, int row, bool value, BoolStyle style, bool* bound = nullptr);
    // One field for a group of marks at the given cells; choice is 0-based.
    int AddRadio(std::vector<std::pair<int, int>> marks, int choice, int* bound = nullptr);
    int AddButton(int col, int row, std::string_view label, const ButtonOptions& opt = {});

    // A text, password or number field that receives the focus holding a value shows
    // it selected: a typed character replaces it, Backspace, Del and Ctrl-Y clear it,
    // and the cursor keys keep it, moving the cursor from its end.
    bool Selected(int field) const;

    // Runs the form from the given field (or where the focus was left) until it ends.
    FormResult Run(int startField = -1);

    // For hooks and button actions.
    int FieldCount() const;
    int Focus() const { return focus_; }
    void SetFocus(int field);
    FieldKind Kind(int field) const;
    bool TakesLetters(int field) const;  // text, password and "X"/"!" pictures
    std::string Text(int field) const;   // text, password, picture (with its literals), number
    void SetText(int field, std::string_view value);  // counts as a change
    long Number(int field) const;        // 0 if not a number
    bool NumberValid(int field) const;
    bool Bool(int field) const;
    void SetBool(int field, bool value);
    int Choice(int field) const;
    void SetChoice(int field, int choice);
    bool Changed(int field) const;
    bool AnyChanged() const;  // whether the user changed any field
    // Finds the button whose hot letter is c (either case); -1 if none.
    int ButtonForLetter(char c) const;
    void Redraw();
    Input& GetInput() { return input_; }

private:
    struct Field;
    Field& At(int i);
    const Field& At(int i) const;
    int AddField(Field f);
    void DrawField(int i);
    void PlaceCursor();
    bool CanLeave(int i);  // refuses (with a beep) a number out of range
    bool InputFieldFollows(int field) const;  // a field that is not a button comes after it
    bool MoveFocus(int delta);
    bool ValidateAll();
    void Commit();
    void Refuse();
    // Key handling for the focused field; true if the field used the key.
    bool FieldKey(uint8_t key);
    bool TextKey(Field& f, uint8_t key);
    bool PutChar(Field& f, uint8_t ch, char32_t uc);
    void ReplaceOffered(Field& f);  // a selected value gives way to what is typed
    bool PictureKey(Field& f, uint8_t key);
    bool HandleClick(int col, int row, FormResult& result, bool& done);
    bool Press(int button, uint8_t key, FormResult& result, bool& done);
    void KeepCursorVisible(Field& f);

    Input& input_;
    VideoModel& video_;
    FormColours colours_;
    KeyHook hook_;
    std::vector<Field> fields_;
    int focus_ = -1;
    bool insert_ = true;
    bool enterMovesToNext_ = false;
    bool letterHotKeys_ = false;
    bool arrowsMove_ = true;
};

// Push-button options with a hot letter and a role.
ButtonOptions Button(char hot, ButtonRole role = ButtonRole::Accept);
// The "Ok" (hot O, accepts) and "Cancel" (hot C, ends the form as Esc does) buttons of
// a dialog, each at its own cell; returns Ok's field number (Cancel's is the next).
int AddOkCancel(Form& form, int okCol, int okRow, int cancelCol, int cancelRow);

}  // namespace wyn
