// A private folder under /tmp for tests that need real files; removed with everything in it.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace wyn::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view rel) const { return path_ + "/" + std::string(rel); }

    // Small helpers on host paths relative to the folder.
    void WriteFile(std::string_view rel, std::string_view content) const;
    std::string ReadFile(std::string_view rel) const;
    void MakeDir(std::string_view rel) const;
    bool Exists(std::string_view rel) const;
    // The names in the folder itself, dot files left out.
    std::set<std::string> Names() const;

private:
    std::string path_;
};

}  // namespace wyn::test
