#include "vesk/command_tail.h"

#include <gtest/gtest.h>

namespace wyn::vesk {
namespace WYN_FILE_LOCAL {

// The shell took the quotes off; a DOS program must see the command line as typed.
TEST(CommandTail, RebuildsTheDosCommandLine) {
    using V = std::vector<std::string>;
    const struct {
        V args, words;
    } cases[] = {
        {{}, {}},
        {{"write", "1", "1", "hello   world"}, {"write", "1", "1", "\"hello", "world\""}},
        {{"exec", "echo hi"}, {"exec", "\"echo", "hi\""}},
        {{"exec", "\"echo hi\""}, {"exec", "\"echo", "hi\""}},
        {{"write", "1", "1", "\"x\""}, {"write", "1", "1", "\"x\""}},
        {{"exec", ""}, {"exec", "\"\""}},
        {{"a\tb"}, {"\"a", "b\""}},
        {{"/debug", "@demo"}, {"/debug", "@demo"}},
    };
    for (const auto& c : cases) EXPECT_EQ(DosWordsFromArgs(c.args), c.words);
}

}  // namespace
}  // namespace wyn::vesk
