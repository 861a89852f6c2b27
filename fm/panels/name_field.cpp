/*
 * Sets up name fields for the two modes. The default mode keeps the given size and passes text
 * through unchanged. Long names mode widens the field, accepts any character, and converts between
 * CP437 DOS text and host text.
 */
#include "fm/panels/name_field.h"

#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_names.h"

namespace wyn {

TextFieldOptions NameFieldOptions(const NameFieldSize& size, bool longNames) {
    TextFieldOptions o;
    o.width = size.width;
    o.maxLength = size.maxLength;
    if (!longNames) return o;
    // A longWidth of 0 keeps the default width.
    if (size.longWidth > 0) o.width = size.longWidth;
    o.maxLength = size.path ? kLongPathMaxLength : kLongNameMaxLength;
    o.anyCharacter = true;
    return o;
}

std::string NameFieldStart(std::string_view dosText, bool longNames) {
    return longNames ? HostTextFromCp437(dosText) : std::string(dosText);
}

std::string NameFromField(std::string_view fieldText, bool longNames) {
    return longNames ? DosTextFromTyped(fieldText) : std::string(fieldText);
}

}  // namespace wyn
