/*
 * Makes a unique folder under /tmp on construction and deletes it, with everything in it, on
 * destruction; the helpers join a relative name to the folder with operator/ and act on that host
 * path.
 */
#include "support/temp_dir.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wyn::test {

TempDir::TempDir() {
    char tmpl[] = "/tmp/wyntest.XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so tmpl holds the created path afterwards; a failure
    // throws from the constructor.
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave folders without write or search rights: open them up first.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Symlinks are left out so chmod, which follows links, does not change a folder outside
        // the tree; iteration errors end the loop instead of throwing.
        if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
    }
    // The top folder is opened up too, and removal reports through ec so the destructor does not
    // throw.
    chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::WriteFile(std::string_view rel, std::string_view content) const {
    // trunc replaces any old content; if the open fails, for example because the parent folder is
    // missing, nothing is written and no error is reported.
    std::ofstream f(*this / rel, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TempDir::ReadFile(std::string_view rel) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream f(*this / rel, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void TempDir::MakeDir(std::string_view rel) const { std::filesystem::create_directories(*this / rel); }

bool TempDir::Exists(std::string_view rel) const {
    struct stat st {};
    // lstat does not follow links, so a dangling symlink still counts as existing.
    return lstat((*this / rel).c_str(), &st) == 0;
}

std::set<std::string> TempDir::Names() const {
    std::set<std::string> out;
    DIR* d = opendir(path_.c_str());
    if (!d) return out;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') out.insert(e->d_name);
    closedir(d);
    return out;
}

}  // namespace wyn::test
