// The extension association table: WYNFM.EXT in the program's directory binds
// a command to a file extension, and Enter on such a file runs the command with
// the file's name, extension and directory put in for "!", "#" and "@".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_lines.h"
#include "platform/dos/dos_code.h"

namespace wyn {

class Dialogs;
class Dos;
struct Panel;

constexpr int kMaxAssociations = 100;
constexpr std::string_view kExtensionFileName = "WYNFM.EXT";

// Where the warnings of a load go (one call per warning, in line order).
using AssociationWarning = std::function<void(std::string_view message)>;
// The message box of the dialogs as the warning sink.
AssociationWarning WarnWithMessageBox(Dialogs& dialogs);

// The program's own directory as a DOS path ("C:\WYN"), when it lies on a mapped drive.
std::optional<std::string> ProgramDosDir(const Dos& dos);
// The full DOS path of WYNFM.EXT in that directory.
std::string ExtensionFilePath(std::string_view programDosDir);

class AssociationTable {
public:
    // Each entry is the three-character key in capitals followed by the command.
    const std::vector<std::string>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

    // Replaces the table by the lines of a WYNFM.EXT text.
    void Parse(std::string_view text, const AssociationWarning& warn);
    // Reads the file into the table, line by line as a stream. A missing file gives an
    // empty table and no message (kDosOk); another read failure gives an empty table and
    // its DOS code; stop() (asked between reads) ends it with the entries read so far
    // (stopped set).
    TextLinesResult Load(const Dos& dos, std::string_view path, const AssociationWarning& warn,
             const std::function<bool()>& stop = {});

    // The stored command (without its key) of the first entry for the extension:
    // its first three characters, blank-padded, in capitals.
    const std::string* Find(std::string_view extension) const;

private:
    void StartParse();
    void ParseLine(std::string_view line, const AssociationWarning& warn);
    void EndParse(const AssociationWarning& warn);

    std::vector<std::string> entries_;
    size_t linesSeen_ = 0;
    bool tooMany_ = false;
};

// The key an extension or an entry line gives: three characters, blank-padded, in capitals.
std::string AssociationKey(std::string_view text);

enum class AssociationStatus : uint8_t {
    None,        // no entry: the file itself is run
    Command,     // command holds the expanded text
    UnsafeName,  // the file's name or directory holds characters a command line would take as syntax
};

struct AssociationResult {
    AssociationStatus status = AssociationStatus::None;
    std::string command;
};

// Characters a substituted value may hold. The command text stays DOS text here
// and is handed to the host interpreter later, where only whole words that name
// files are quoted; a part of a word such as "!" (a name without its extension)
// is not. So a value is accepted only if it cannot add syntax: letters, digits,
// code page characters above 7Fh and "_-.:\@!#~{}"; no blank and no leading "#"
// or "~". Anything else (& ; | < > ( ) $ ` ' % ^ ...) refuses the expansion.
bool SafeSubstitution(std::string_view value);

// Expands "!", "#" and "@" in a command for a file name ("LETTER.WP5") and the
// panel's directory ("C:\DOCS\" or "C:\DOCS").
AssociationResult ExpandAssociation(std::string_view command, std::string_view fileName, std::string_view directory);

// The command for the active panel's highlighted file and the given extension. With
// the DOS services, the file's host name gives the parts and the words are checked
// (ExpandTemplateForEntry); without them the DOS name is put in as it is.
AssociationResult LookupAssociation(const AssociationTable& table, const Panel& activePanel,
                                    std::string_view extension, const Dos* dos = nullptr);

// The commented template, line by line.
const std::vector<std::string>& ExtensionTemplateLines();
// Creates WYNFM.EXT from the template when it does not exist (never touches an
// existing file; a failed write leaves no partial file). Returns a DOS code.
DosCode WriteExtensionTemplate(const Dos& dos, std::string_view path);

// "Edit the Extension File": the template when missing, the editor, the reload.
// A failure to write the template is returned (DOS code) before the editor runs.
DosCode EditExtensionFile(const Dos& dos, std::string_view path, const std::function<void(std::string_view)>& edit,
                          AssociationTable& table, const AssociationWarning& warn);

}  // namespace wyn
