// What the View and Edit commands hand their UI to show: a file by its DOS
// path, an archive member unpacked into a private file, and the part of the
// Info panel the directory's "dirinfo" file is edited in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/line_source.h"

namespace wyn {

class Dos;

struct FileToView {
    const Dos& dos;
    std::string path;      // DOS path
    bool archive = false;  // its listing; otherwise a dBase table record by record, or text
};

struct MemberToView {
    std::string shownName;  // ARCHIVE.TGZ:\DIR\NAME.TXT, as the viewer's status shows it
    std::string hostName;   // the member's own name, for the status row ("" when plain)
    // A reader of its bytes of its own: each viewer closes the source it was given.
    std::function<std::unique_ptr<LineSource>()> open;
};

// The Info panel's place: its left column and bottom row, and the directory
// whose file it shows (a DOS path ending in "\").
struct DirInfoArea {
    int left = 1;
    int bottom = 25;
    std::string dir;
};

}  // namespace wyn
