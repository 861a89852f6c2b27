// Copy and move commands over real folders: SRC on the left (active), DST on
// the right, the scripted destination dialog, and helpers that look at the disk.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "fm/operations/op_fixture.h"
#include "fm/panels/panel_reader.h"

namespace wyn::test {

struct CopyFixture : OpFixture {
    CopyFixture() {
        tmp.MakeDir("src");
        tmp.MakeDir("dst");
        left.path = "C:\\SRC\\";
        right.path = "C:\\DST\\";
        IgnoreError(dos.ChangeDir("C:\\SRC"));  // the active panel's directory is the current one
    }
    // Reads both panels from the disk (hidden files shown).
    void Reread() {
        ReadOptions o;
        o.showHidden = true;
        ReadDirectoryPanel(dos, left, o);
        ReadDirectoryPanel(dos, right, o);
        left.cursor = left.topIndex = left.Count() > 0 ? 1 : 0;
    }
    // Puts the cursor on a name; false when it is not listed.
    bool Highlight(const std::string& name) {
        for (int i = 0; i < left.Count(); ++i)
            if (left.entries[static_cast<size_t>(i)].name == name) {
                left.cursor = i + 1;
                return true;
            }
        return false;
    }
    void Select(std::initializer_list<const char*> names) {
        for (const char* n : names)
            for (FileEntry& e : left.entries)
                if (e.name == n && !e.selected) {
                    e.selected = true;
                    ++left.selectedCount;
                }
    }
    // Host names in a folder, sorted.
    std::vector<std::string> Names(const std::string& rel) const {
        std::vector<std::string> out;
        if (DIR* d = opendir((tmp / rel).c_str())) {
            while (dirent* e = readdir(d))
                if (std::string n = e->d_name; n != "." && n != "..") out.push_back(n);
            closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    struct stat Stat(const std::string& rel) const {
        struct stat st {};
        lstat((tmp / rel).c_str(), &st);
        return st;
    }
    ScriptedCopyDialogs& dialogs = ui.copyDialogs;
};

// Every entry below a host folder: relative path -> content ("/" ends a
// directory's path, "->target" is a link's content; links are named, never followed).
inline std::map<std::string, std::string> TreeSnapshot(const std::string& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(root).string();
        if (it->is_symlink()) {
            out[rel] = "->" + std::filesystem::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            out[rel + "/"] = "";
        } else {
            std::ifstream f(it->path(), std::ios::binary);
            out[rel].assign(std::istreambuf_iterator<char>(f), {});
        }
    }
    return out;
}

}  // namespace wyn::test
