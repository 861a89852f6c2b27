// The program's environment block and where the program itself lives.
#pragma once

#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

namespace wyn {

class Environment {
public:
    Environment() = default;
    // NAME=VALUE strings, as in environ.
    explicit Environment(std::vector<std::string> entries) : entries_(std::move(entries)) {}
    static Environment FromProcess();

    // The value of the first variable whose upper-cased name equals the upper-cased name asked for.
    std::optional<std::string> Get(std::string_view name) const;
    void Set(std::string_view name, std::string_view value);
    void Unset(std::string_view name);
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

// Host path of the running executable and of its directory (no trailing slash).
std::string ProgramHostPath();
std::string ProgramHostDir();

}  // namespace wyn
