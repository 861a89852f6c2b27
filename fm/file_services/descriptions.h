// File descriptions kept in each directory's hidden DESCRIPT.ION: one line per
// file, the name, a blank and up to 40 characters of text. A file whose host
// name is no DOS name is described under that name in double quotes
// (`"My Report.txt" text`), as long-name shells wrote it: its alias is numbered
// by the names beside it and could come to name another file. A line under
// the alias (as older runs wrote it) still describes the file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_lines.h"

namespace wyn {

class Dos;

constexpr size_t kDescriptionLength = 40;
// The description file's DOS name.
inline constexpr std::string_view kDescriptionFileName = "DESCRIPT.ION";
// Whether a DOS name is the description file's, in any letter case.
bool IsDescriptionFile(std::string_view dosName);

// The lines of a description file (CR LF, LF or CR endings; lines kept whole).
std::vector<std::string> SplitDescriptionLines(std::string_view bytes);
// The name a line describes: a name in double quotes as it stands, quotes and
// all; else the text before its first blank, in capitals ("" when there is no blank).
std::string DescribedName(std::string_view line);
// The description a line gives: after the name and a blank, cut to 40, trimmed;
// " " when that leaves nothing.
std::string DescriptionText(std::string_view line);
// The key (as DescribedName gives it) a file is described under: its DOS name
// in capitals when its host name is that name but for letter case, else its
// host name in double quotes; a host name that cannot stand in quotes (it holds
// one, or a line end) keeps the DOS name.
std::string DescriptionKey(std::string_view dosName, std::string_view hostName);

// The description of the file at a DOS path: "" when it has none, " " for an empty entry.
std::string GetDescription(const Dos& dos, std::string_view path);
// The file is named by a DOS path; a file already gone is named by its host name
// too (hostName), so that a line under its long name goes with it.
// Removes every line for the file (the other lines are kept trimmed, empty
// ones dropped); deletes DESCRIPT.ION when nothing is left. Every rewrite
// replaces the whole file in one step, so a failure leaves the original as it
// was; a read-only or unreadable DESCRIPT.ION is never replaced
// (kDosAccessDenied or the read error). Returns a DOS code.
DosCode RemoveDescription(const Dos& dos, std::string_view path, std::string_view hostName = {});
// A file an operation has just erased: its DOS name in the directory (as it was
// found before the erase) and its host name.
struct ErasedName {
    std::string dosName;
    std::string hostName;
};
// RemoveDescription of files just erased from one directory (dirWithSlash, a DOS
// path ending in "\"), all at once: the directory is asked once whether it has a
// description file, and the lines go in one rewrite (or into the open batch).
DosCode RemoveErasedDescriptions(const Dos& dos, std::string_view dirWithSlash, const std::vector<ErasedName>& erased);
// Replaces the file's entry by the first 40 characters of text (appended at
// the end; without an old entry the other lines stay byte for byte); an empty
// text only removes it. Same safety as RemoveDescription. Returns a DOS code.
DosCode SetDescription(const Dos& dos, std::string_view path, std::string_view text);

// Gives the lines of a directory's description file to the sink one at a time, each
// cut to 255 characters, never holding more than a line; stop is asked between reads.
// A missing or unreadable file ends it with its DOS code.
TextLinesResult ReadDescriptionLines(const Dos& dos, std::string_view dirWithSlash, const LineSink& sink,
                                     const std::function<bool()>& stop = {});
// All those lines in memory (empty when there is no file): for checks over small files;
// the program itself reads them as a stream.
std::vector<std::string> ReadDescriptionFile(const Dos& dos, std::string_view dirWithSlash);

// While one is open, the description changes made through SetDescription and
// RemoveDescription on its DOS layer are gathered by directory, and each
// directory's description file is rewritten once when the batch finishes: an
// operation over N described files in a directory of D lines costs one rewrite
// of D lines, not N. The functions above see the gathered changes (a directory's
// lines are written out before they are read whole). What a rewrite checks first
// (a read-only or unreadable description file) is still answered by the call
// itself; a rewrite that fails later leaves that file as it was. Directories that
// gain lines are written first; when one of them fails, lines only taken away
// elsewhere stay (a stale line names nothing and harms nothing, while a moved
// file's line must not be lost from both places). A batch opened while another is
// open on the same layer gathers nothing itself: the outer one writes everything.
// Only one thread changes descriptions through a layer at a time.
class DescriptionBatch {
public:
    explicit DescriptionBatch(const Dos& dos);
    ~DescriptionBatch();  // finishes what Finish has not written (failures unreported)
    DescriptionBatch(const DescriptionBatch&) = delete;
    DescriptionBatch& operator=(const DescriptionBatch&) = delete;

    // Writes every gathered change; returns the DOS directories (with a trailing "\")
    // whose description file could not be rewritten. Each such failure is first put
    // to retry (when given) with the directory and the DOS code: true writes that
    // file again, false leaves it as it was.
    std::vector<std::string> Finish(const std::function<bool(const std::string& dir, DosCode code)>& retry = {});

    struct Pending;

private:
    std::unique_ptr<Pending> pending_;  // null for a batch inside another
    Pending* previous_ = nullptr;       // a batch open on another layer meanwhile
};

}  // namespace wyn
