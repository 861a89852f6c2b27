#include "platform/term/std_output.h"

#include <gtest/gtest.h>

namespace wyn {
namespace WYN_FILE_LOCAL {

// Text that reaches the terminal can never drive it: only the line feed stays a control.
TEST(StdOutput, ControlBytesBecomeGlyphs) {
    const struct {
        std::string cp437, utf8;
    } cases[] = {
        {"a\nb", "a\nb"},
        {"\x1b[2J", "\xE2\x86\x90[2J"},  // ESC -> left arrow
        {"\r", "\xE2\x99\xAA"},
        {"\b", "\xE2\x97\x98"},
        {"\a", "\xE2\x80\xA2"},
        {"\x7F", "\xE2\x8C\x82"},
        {"\xFE ", "\xE2\x96\xA0 "},
        {std::string("\0", 1), " "},
    };
    for (const auto& c : cases) EXPECT_EQ(Cp437TextAsUtf8(c.cp437), c.utf8) << c.cp437;
}

}  // namespace
}  // namespace wyn
