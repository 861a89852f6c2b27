// GetEnvValue: one variable of the program's own environment, looked up the way
// DOS programs walk their environment block.
#pragma once

#include <string>
#include <string_view>

namespace wyn {

class Environment;

// The name is upper-cased and matched against the start of each "NAME=value"
// entry as it stands (so "comspec=x" is not COMSPEC); the first match wins; ''
// when absent. The name "=" gives programPath, the program's own file.
std::string GetEnvValue(const Environment& env, std::string_view name, std::string_view programPath);

}  // namespace wyn
