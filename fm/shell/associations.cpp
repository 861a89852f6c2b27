/*
 * Builds the extension table from WYNFM.EXT lines and expands the bound command for the file under
 * the cursor. Parse (text in memory) and Load (a streamed file) both call StartParse, then
 * ParseLine once per line, then EndParse. Each entry is stored as a three-character key joined to
 * its command; Find matches the key and LookupAssociation strips it before expanding. The template
 * writer creates the file when it is missing, and EditExtensionFile reloads the table after
 * editing.
 */
#include "fm/shell/associations.h"

#include "common/text_lines.h"
#include "common/ui/dialogs.h"
#include "fm/panels/panel.h"
#include "fm/shell/name_fragments.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"

namespace wyn {

namespace {

// The line limit handed to the line reader by both Parse and Load.
constexpr size_t kMaxLine = 255;

// ASCII only: code-page characters above 7Fh keep their case, so keys compare byte for byte.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Warning(std::string_view what, size_t lineNumber) {
    return "Warning: Extension File|entry missing a " + std::string(what) + " at|line number " +
           std::to_string(lineNumber) + ".";
}

bool SafeChar(unsigned char c) {
    if (c >= 0x80) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("_-.:\\@!#~{}").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

AssociationWarning WarnWithMessageBox(Dialogs& dialogs) {
    // The sink keeps a reference to dialogs, which must outlive every call of the returned
    // function.
    return [&dialogs](std::string_view message) { dialogs.ShowMessage(message, true); };
}

std::optional<std::string> ProgramDosDir(const Dos& dos) { return dos.DosPathOf(ProgramHostDir()); }

std::string ExtensionFilePath(std::string_view programDosDir) {
    std::string path(programDosDir);
    // A root already ends in a backslash: "C:\" gives "C:\WYNFM.EXT", while "C:\WYN" gives
    // "C:\WYN\WYNFM.EXT".
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + std::string(kExtensionFileName);
}

std::string AssociationKey(std::string_view text) {
    // Longer text is cut and shorter text padded: "html" gives "HTM" and "c:" gives "C: ", so
    // extensions with the same first three characters share a key.
    std::string key(text.substr(0, 3));
    key.resize(3, ' ');
    for (char& c : key) c = Upper(c);
    return key;
}

void AssociationTable::ParseLine(std::string_view text, const AssociationWarning& warn) {
    // The counter advances before any check, so blank and comment lines also move the number a
    // warning reports.
    const size_t number = ++linesSeen_;
    const std::string_view line = Trim(text);
    if (line.empty() || line.front() == ';') return;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        if (warn) warn(Warning("colon", number));
        return;
    }
    std::string_view command = line.substr(colon + 1);
    while (!command.empty() && Blank(command.front())) command.remove_prefix(1);
    if (command.empty()) {
        if (warn) warn(Warning("command", number));
        return;
    }
    // The limit is tested after the syntax checks. Malformed lines past it still warn, while extra
    // valid lines only set the flag that EndParse reports once.
    if (entries_.size() >= static_cast<size_t>(kMaxAssociations)) {
        tooMany_ = true;
        return;
    }
    // The key runs up to and including the colon, so a short extension keeps it ("C: ").
    entries_.push_back(AssociationKey(line.substr(0, colon + 1)) + std::string(command));
}

void AssociationTable::StartParse() {
    entries_.clear();
    linesSeen_ = 0;
    tooMany_ = false;
}

void AssociationTable::EndParse(const AssociationWarning& warn) {
    if (tooMany_ && warn)
        warn("Warning: Extension File|contains too many entries.|Maximum is " + std::to_string(kMaxAssociations) +
             " entries.");
}

void AssociationTable::Parse(std::string_view text, const AssociationWarning& warn) {
    StartParse();
    TextLineSplitter lines(CtrlZ::EndsText, kMaxLine);
    const LineSink sink = [&](std::string_view line) {
        ParseLine(line, warn);
        return true;
    };
    if (lines.Feed(text, sink)) lines.Finish(sink);
    EndParse(warn);
}

TextLinesResult AssociationTable::Load(const Dos& dos, std::string_view path, const AssociationWarning& warn,
                                       const std::function<bool()>& stop) {
    // The table is cleared first. Lines are parsed as they arrive, so warnings for lines before a
    // later read failure have already been given.
    StartParse();
    // Read as a stream: a huge or damaged file costs one pass and a line of memory.
    const TextLinesResult read = ReadTextLines(
        dos, path, CtrlZ::EndsText,
        [&](std::string_view line) {
            ParseLine(line, warn);
            return true;
        },
        stop, kMaxLine);
    // A missing file or directory is not an error: it gives an empty table and a default result.
    if (read.code == kDosFileNotFound || read.code == kDosPathNotFound) {
        entries_.clear();
        return {};
    }
    if (read.code != kDosOk) {
        entries_.clear();
        return read;
    }
    // A stopped read also ends here and keeps the entries read so far.
    EndParse(warn);
    return read;
}

const std::string* AssociationTable::Find(std::string_view extension) const {
    const std::string key = AssociationKey(extension);
    for (const std::string& e : entries_)
        if (std::string_view(e).substr(0, 3) == key) return &e;
    return nullptr;
}

bool SafeSubstitution(std::string_view value) {
    // An empty value passes; "#" and "~" are refused only at the start and allowed anywhere else.
    if (!value.empty() && (value.front() == '#' || value.front() == '~')) return false;
    for (unsigned char c : value)
        if (!SafeChar(c)) return false;
    return true;
}

AssociationResult ExpandAssociation(std::string_view command, std::string_view fileName, std::string_view directory) {
    const TemplateExpansion x = ExpandTemplateParts(command, PartsOfDosName(directory, fileName));
    // One unsafe part refuses the whole command, and the command text stays empty.
    if (x.unsafe) return {AssociationStatus::UnsafeName, {}};
    return {AssociationStatus::Command, x.text};
}

AssociationResult LookupAssociation(const AssociationTable& table, const Panel& activePanel,
                                    std::string_view extension, const Dos* dos) {
    const FileEntry* entry = activePanel.Current();
    // Status None (the file itself runs) when the panel has no entry under the cursor or the table
    // is empty.
    if (!entry || table.Count() == 0) return {};
    const std::string* found = table.Find(extension);
    if (!found) return {};
    // Skips the three-character key stored in front of each command.
    const std::string_view command = std::string_view(*found).substr(3);
    if (!dos) return ExpandAssociation(command, entry->name, activePanel.path);
    const std::optional<std::string> expanded = ExpandTemplateForEntry(*dos, command, activePanel.path, entry->name);
    if (!expanded) return {AssociationStatus::UnsafeName, {}};
    return {AssociationStatus::Command, *expanded};
}

const std::vector<std::string>& ExtensionTemplateLines() {
    // Built once, on the first call.
    static const std::vector<std::string> lines = {
        "; Wyn File Manager Extension File",
        ";",
        "; All lines must start with a three character file extension",
        "; followed by a colon (:), and then the command to execute.",
        "; Lines started with a semicolon indicate a comment.",
        "; Up to " + std::to_string(kMaxAssociations) + " file extensions are allowed.",
        ";",
        "; To include the current files name, use an exclamation mark (!),",
        "; to include the current files extension, use a hash mark (#),",
        "; to include the current directory, use the ampersand (@).",
        ";",
        "; Examples:",
        ";",
        "; The following will call WordPerfect, and issue the files current",
        "; drive, directory, a backslash, then the files name and extension.",
        "WP5:    wp.exe @\\!.#",
        ";",
        "; The following will execute PKUnZip to view a zip file.",
        "; Note that the files extension is not given, since PKZip assumes a",
        "; file extension of ZIP.",
        "ZIP:    pkunzip -v !",
    };
    return lines;
}

DosCode WriteExtensionTemplate(const Dos& dos, std::string_view path) {
    DosFile file;
    DosCode rc = dos.CreateNew(path, 0, file);
    // An existing file is left as it is and counts as success, so the editor opens the user's own
    // text.
    if (rc == kDosFileExists) return kDosOk;
    if (rc != kDosOk) return rc;
    std::string text;
    // Every line, the last one included, ends in CR LF.
    for (const std::string& line : ExtensionTemplateLines()) text += line + "\r\n";
    rc = file.Write(text.data(), text.size());
    if (rc == kDosOk) rc = file.Close();
    if (rc != kDosOk) {
        IgnoreError(file.Close());  // the write already failed; rc says why
        IgnoreError(dos.Delete(path));  // our own half-written file, never the user's
    }
    return rc;
}

DosCode EditExtensionFile(const Dos& dos, std::string_view path, const std::function<void(std::string_view)>& edit,
                          AssociationTable& table, const AssociationWarning& warn) {
    if (DosCode rc = WriteExtensionTemplate(dos, path); rc != kDosOk) return rc;
    // An empty callback skips the editor and only reloads the table.
    if (edit) edit(path);
    return table.Load(dos, path, warn).code;  // without a stop, read through or failed
}

}  // namespace wyn
