// A private directory tree for the shell-service tests, mapped as drive C: of a
// Dos, removed with everything in it at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace wyn::test {

class DriveTree {
public:
    // root: the folder under the temporary directory that becomes C:\ (its name is the volume label).
    explicit DriveTree(std::string_view root = "DISK") {
        char tmpl[] = "/tmp/wyn-shell-XXXXXX";
        base_ = mkdtemp(tmpl) ? tmpl : "";
        root_ = base_ + "/" + std::string(root);
        std::filesystem::create_directories(root_);
        dos_ = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', root_}}, root_);
        dos_->UseExtendedAttributes(false);
    }
    ~DriveTree() {
        dos_.reset();
        std::error_code ec;
        // Read-only folders would keep their contents: open them up first.
        for (auto it = std::filesystem::recursive_directory_iterator(base_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(base_, ec);
    }
    DriveTree(const DriveTree&) = delete;
    DriveTree& operator=(const DriveTree&) = delete;

    Dos& dos() { return *dos_; }
    const std::string& root() const { return root_; }
    std::string Host(std::string_view rel) const { return root_ + "/" + std::string(rel); }

    void File(std::string_view rel, std::string_view bytes = "") const {
        const std::filesystem::path p = Host(rel);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void Dir(std::string_view rel) const { std::filesystem::create_directories(Host(rel)); }
    std::string Read(std::string_view rel) const {
        std::ifstream in(Host(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(std::string_view rel) const { return std::filesystem::exists(Host(rel)); }

private:
    std::string base_, root_;
    std::unique_ptr<Dos> dos_;
};

}  // namespace wyn::test
