/*
 * Lists a directory for a typed DIR command. ParseVexaOptions merges the options of DIRCMD and of
 * the command, and ResolveTarget splits the path into a directory and a pattern. The entries found
 * become Listed records, with directory names upper-cased and file names lower-cased. They are
 * sorted, matched against the directory's description lines, and written line by line through a
 * Pager that prompts with "- More -". Brief mode skips the header, the descriptions and the
 * totals; wide mode skips the descriptions and puts five names on each line.
 */
#include "fm/shell/vexa.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <unordered_map>

#include "fm/file_services/descriptions.h"
#include "kit/cp437.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/environment.h"

namespace wyn {

namespace {

// Changes only ASCII capitals, so CP437 letters above 0x7F pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

std::string LowerText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// Pads on the left only; a number longer than width is kept whole, so a 10-digit size widens its
// line.
std::string SizeRightAligned(uint64_t n, size_t width) {
    std::string s = std::to_string(n);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string FilledTo(std::string_view s, size_t width) {
    std::string out(s);
    if (out.size() < width) out.resize(width, ' ');
    return out;
}

// One entry as it is listed. name is the case-adjusted name used for display and sorting; hostName
// is passed on for description lookup.
struct Listed {
    uint8_t attr = 0;
    DosStamp stamp;
    uint64_t size = 0;
    std::string name;
    std::string hostName;
    bool IsDirectory() const { return (attr & kAttrDirectory) != 0; }
};

// The text after the last dot. A name whose only dot is its first character, such as ".cfg", has
// no extension, and "a.b.txt" gives "txt".
std::string_view ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1);
}

// Sorting by name is the plain byte order (directories, in capitals, first);
// size, extension and date order as the usage text promises. Equal entries keep
// their directory order; reverse turns the order of the key round.
void Sort(std::vector<Listed>& entries, uint8_t key, bool reverse) {
    // A three-way result, so reverse can swap the operands and the extension key can fall back to
    // the whole name on a tie.
    auto cmp = [key](const Listed& a, const Listed& b) -> int {
        auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        switch (key) {
            case kVexaByName: return three(a.name, b.name);
            case kVexaBySize: return three(a.size, b.size);
            case kVexaByExtension: {
                const int e = three(ExtensionOf(a.name), ExtensionOf(b.name));
                return e != 0 ? e : three(a.name, b.name);
            }
            case kVexaByDate:
                // Date in the high 16 bits and time in the low 16, so one comparison orders by
                // date and then by time.
                return three(uint32_t{a.stamp.date} << 16 | a.stamp.time, uint32_t{b.stamp.date} << 16 | b.stamp.time);
            default: return 0;
        }
    };
    if (key == kVexaUnsorted) return;
    // Reversing swaps the arguments instead of negating the result, so entries that compare equal
    // still keep their directory order under stable_sort.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Listed& a, const Listed& b) { return reverse ? cmp(b, a) < 0 : cmp(a, b) < 0; });
}

std::string DateText(const DosStamp& s) {
    char buf[16];
    // DOS date fields: day in bits 0-4, month in bits 5-8, years since 1980 in bits 9-15. The
    // output is month/day/two-digit year, e.g. year field 45 gives (45 + 1980) % 100 = 25.
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02u", (s.date >> 5) & 15u, s.date & 31u, ((s.date >> 9) + 1980u) % 100u);
    return buf;
}

std::string TimeText(const DosStamp& s) {
    // Hour in bits 11-15, minute in bits 5-10, seconds dropped; hour 0 prints as 12a and hour 13,
    // minute 5 as 01:05p.
    const unsigned hour = s.time >> 11, minute = (s.time >> 5) & 63u;
    const unsigned h12 = hour % 12 == 0 ? 12 : hour % 12;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u:%02u%c", h12, minute, hour < 12 ? 'a' : 'p');
    return buf;
}

// Where the listing looks: the directory (with its trailing "\") and the name pattern.
struct Target {
    std::string dir;
    std::string pattern;
};

bool IsDriveAlone(std::string_view p) {
    return p.size() == 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// True for an empty path, a trailing separator, a bare drive, or a last component of "." or "..".
// "C:.." splits at the colon and counts, while "SUB" without a backslash does not and is taken as
// a pattern.
bool NamesADirectory(std::string_view raw) {
    if (raw.empty() || raw.back() == '\\' || raw.back() == '/' || IsDriveAlone(raw)) return true;
    const size_t sep = raw.find_last_of("\\/:");
    const std::string_view last = sep == std::string_view::npos ? raw : raw.substr(sep + 1);
    return last == "." || last == "..";
}

Target ResolveTarget(const Dos& dos, std::string_view raw) {
    Target t;
    if (raw.empty()) {
        t.dir = dos.CurrentDir();
        t.pattern = "*.*";
    } else if (NamesADirectory(raw)) {
        // "X:", "SUB\", "." and ".." mean the contents of that directory.
        t.dir = dos.ExpandPath(raw);
        t.pattern = "*.*";
    } else {
        const std::string full = dos.ExpandPath(raw);
        t.dir = DirOf(full);
        t.pattern = NameOf(full);
        // A path that resolves to a name-less result still lists everything.
        if (t.pattern.empty()) t.pattern = "*.*";
    }
    // The trailing backslash lets the pattern be appended directly for FindFirst and gives the
    // "Directory of" line its usual form.
    if (t.dir.empty() || t.dir.back() != '\\') t.dir += '\\';
    return t;
}

class Pager {
public:
    Pager(const VexaOutput& out, bool pause) : out_(out), pause_(pause) {}
    // Writes a line; false when the user stopped the listing at "- More -".
    bool Line(std::string_view text) {
        if (out_.line) out_.line(text);
        ++count_;
        // Prompts once screenRows - 1 lines have gone out, so with 25 rows every 24 lines. Esc or
        // N stops the listing, and any other key resets the count and goes on. Without a more
        // callback the key is 0, which continues.
        if (pause_ && count_ >= out_.screenRows - 1) {
            const char k = AsciiUpper(static_cast<char>(out_.more ? out_.more("- More -") : 0));
            count_ = 0;
            if (k == '\x1B' || k == 'N') return false;
        }
        return true;
    }

private:
    const VexaOutput& out_;
    bool pause_;
    int count_ = 0;
};

}  // namespace

VexaOptions ParseVexaOptions(std::string_view dircmd, std::string_view commandText) {
    VexaOptions o;
    const std::string upperCommand = UpperText(commandText);
    const size_t dir = upperCommand.find("DIR");
    std::string text(dircmd);
    // The DIRCMD text comes first so the command's options override it. "DIR" is found
    // case-insensitively, and the whole command is used when it is absent.
    text += dir == std::string::npos ? commandText : commandText.substr(dir + 3);

    std::string spaced;
    for (char c : text) {
        if (c == '/') spaced += ' ';
        spaced += c;
    }

    size_t i = 0;
    const size_t n = spaced.size();
    auto appendToPath = [&](char c) {
        if (o.path.size() < kVexaMaxPath) o.path += c;
    };
    while (i < n) {
        const char c = spaced[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c != '/') {
            // Every non-blank character outside an option goes into the path. Blanks are skipped,
            // and characters past kVexaMaxPath are dropped.
            appendToPath(c);
            ++i;
            continue;
        }
        ++i;
        bool negate = false;
        if (i < n && spaced[i] == '-') {
            negate = true;
            ++i;
        }
        // A lone "/" or "/-" at the very end is ignored.
        if (i >= n) break;
        const char option = AsciiUpper(spaced[i]);
        switch (option) {
            // With negate, "/-p" in the command clears a "/p" that DIRCMD set.
            case 'P': o.pause = !negate, ++i; break;
            case 'W': o.wide = !negate, ++i; break;
            case 'B': o.brief = !negate, ++i; break;
            case '?':
                o.usage = true;
                // The listing is skipped entirely; only the usage text is written, even if a path
                // was given.
                o.run = false;
                ++i;
                break;
            case 'O': {
                ++i;
                // A later /O replaces an earlier one whole, the direction included.
                o.reverse = 0;
                if (i < n && spaced[i] == '-') {
                    o.reverse = 2;
                    ++i;
                }
                // "/o-s" gives reverse 2 and the size key. A letter that is not N, S, E or D is
                // still consumed and leaves the earlier key in place, while a bare "/o" at the end
                // only resets the direction.
                if (i < n) {
                    switch (AsciiUpper(spaced[i])) {
                        case 'N': o.sortKey = kVexaByName; break;
                        case 'S': o.sortKey = kVexaBySize; break;
                        case 'E': o.sortKey = kVexaByExtension; break;
                        case 'D': o.sortKey = kVexaByDate; break;
                        default: break;
                    }
                    ++i;
                }
                break;
            }
            // The letter is not consumed, so "/x" adds "x" to the path, and "/-x" likewise after
            // dropping the '-'.
            default: break;  // not an option: read again as part of the path
        }
    }
    return o;
}

const std::vector<std::string>& VexaUsageLines() {
    // Built once, on the first call, and shared afterwards.
    static const std::vector<std::string> lines = {
        Cp437("Vexa v0.05α  Wyn File Manager directory lister"),
        "",
        "Usage:  Vexa [drive:][path][filespec] [/p] [/w] [/b] [/oSortorder]",
        "",
        "Where:  [drive] is the optional drive letter to display (if omitted, the",
        "            current drive is displayed)",
        "        [path] is the optional directory to display (if omitted, the",
        "            current directory is displayed).  If a subdirectory's files",
        "            are to be displayed, then a trailing backslash must be present",
        "        [filespec] is either a file name, or wildcard specification (if",
        "            omitted, then all files are displayed)",
        "        [/p] causes the listing to pause after each screen page",
        "        [/w] displays the files (only - no details) in a 5 column display",
        "        [/b] brief display.  Only file names are shown",
        "        [/oSortorder] specifies the order in which to sort the files -",
        "            N - Name                 S - File Size",
        "            E - File extension       D - File Date",
        "          Preceed any sort key by a hyphen (\"-\") to cause the listing",
        "          to be sorted in reverse order",
        "",
        "Options may be specified in the DIRCMD environmental variable and",
        "overriden by preceding the option with a hyphen, i.e., /-p will cause",
        "the directory listing not to pause.",
    };
    return lines;
}

void VexaList(const Dos& dos, const Environment& env, std::string_view commandText, const VexaOutput& out) {
    auto write = [&](std::string_view s) {
        if (out.line) out.line(s);
    };
    // An unset DIRCMD contributes no options.
    const VexaOptions o = ParseVexaOptions(env.Get("DIRCMD").value_or(std::string()), commandText);
    if (o.usage)
        for (const std::string& l : VexaUsageLines()) write(l);
    if (!o.run) return;

    const Target target = ResolveTarget(dos, o.path);
    // The drive letter is taken as the first character of the resolved directory.
    const char drive = target.dir[0];
    if (!dos.DriveExists(drive)) {
        write("Vexa Error: Invalid drive specification.");
        return;
    }

    std::vector<Listed> entries;
    try {
        DosFindState find;
        if (dos.FindFirst(target.dir + target.pattern, o.searchAttributes, find) == kDosOk) {
            DosDirEntry e;
            while (dos.FindNext(find, e) == kDosOk) {
                // Volume entries are found because searchAttributes includes the volume bit, and
                // they are dropped here.
                if (e.attr & kAttrVolume) continue;
                // More than kVexaMaxEntries entries lists nothing beyond the error line.
                if (entries.size() >= kVexaMaxEntries) {
                    write("Vexa Error: Too many elements.");
                    return;
                }
                Listed l;
                l.attr = e.attr;
                l.stamp = e.stamp;
                l.size = e.size;
                // The case change is what makes directories sort before files under plain byte
                // order.
                l.name = (e.attr & kAttrDirectory) ? UpperText(e.name) : LowerText(e.name);
                l.hostName = std::move(e.hostName);
                entries.push_back(std::move(l));
            }
        }
        Sort(entries, o.sortKey, o.reverse != 0);
    } catch (const std::bad_alloc&) {
        // An allocation failure while gathering or sorting releases what was gathered before the
        // error line is written.
        entries.clear();
        entries.shrink_to_fit();
        write("Vexa Error: Out of memory.");
        return;
    }

    Pager pager(out, o.pause);
    if (!o.brief) {
        std::string label;
        std::string head = " Volume in drive " + std::string(1, drive) + " is ";
        if (dos.VolumeLabel(drive, label) == kDosOk) {
            // Dots are removed from the label before it is shown.
            label.erase(std::remove(label.begin(), label.end(), '.'), label.end());
            head += label + ".";
        } else {
            head += "unlabled.";
        }
        // The header lines count toward the page, and stopping at "- More -" here ends the listing
        // before any entry.
        if (!pager.Line(head) || !pager.Line(" Wyn Directory of " + target.dir) || !pager.Line("")) return;
    }

    // Descriptions of the listed entries, read once as a stream: only their texts are
    // kept, and the reading ends when each has its text. A long name is described
    // under itself in quotes or, in older files, under its alias: the first line
    // in either form gives its text.
    std::vector<std::string> descriptions(entries.size());
    if (!o.brief && !o.wide && !entries.empty()) {
        // Each entry waits under its upper-cased name and, if different, under its DescriptionKey,
        // so either form of a description line can find it. Several entries can wait under the
        // same key.
        std::unordered_map<std::string, std::vector<size_t>> waiting;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Listed& e = entries[i];
            const std::string alias = UpperText(e.name);
            const std::string key = DescriptionKey(e.name, e.hostName);
            waiting[alias].push_back(i);
            if (key != alias) waiting[key].push_back(i);
        }
        std::vector<bool> described(entries.size(), false);
        size_t left = entries.size();
        // No file or a failed read: the listing simply shows no (more) descriptions.
        IgnoreError(ReadDescriptionLines(dos, target.dir, [&](std::string_view line) {
            const auto it = waiting.find(DescribedName(line));
            if (it == waiting.end()) return true;
            for (size_t i : it->second) {
                // Skipped when an entry already took its text from its other form, so the first
                // matching line wins.
                if (described[i]) continue;
                described[i] = true;
                descriptions[i] = DescriptionText(line);
                --left;
            }
            // Erased so later lines for the same name are not looked up again. Returning true asks
            // for the next line.
            waiting.erase(it);
            return left > 0;
        }));
    }

    uint64_t total = 0;
    std::string wideLine;
    int inWideLine = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Listed& e = entries[i];
        // Directory entries add their size field too, and the count below includes them.
        total += e.size;
        std::string line;
        if (o.wide) {
            wideLine += FilledTo(e.name, 15);
            // Names are padded to 15 columns and sent five to a line.
            if (++inWideLine < 5) continue;
            line = std::move(wideLine);
            wideLine.clear();
            inWideLine = 0;
        } else if (o.brief) {
            line = e.name;
        } else {
            line = FilledTo(e.name, 13);
            line += e.IsDirectory() ? std::string("  Sub-Dir") : SizeRightAligned(e.size, 9);
            // Two blanks separate the time from the description.
            line += " " + DateText(e.stamp) + "  " + TimeText(e.stamp) + " " + " ";
            line += descriptions[i];
        }
        if (!pager.Line(line)) return;
    }
    // A last, partial wide line goes straight to the sink, so the pager neither counts it nor
    // prompts for it.
    if (inWideLine > 0) write(wideLine);
    if (o.brief) return;

    DosDiskSpace space;
    // If the free-space query fails, the line reports 0 bytes free.
    const uint64_t freeBytes = dos.DiskSpace(drive, space) == kDosOk ? space.freeBytes : 0;
    write(SizeRightAligned(total, 12) + " bytes in " + std::to_string(entries.size()) + " file" +
          (entries.size() == 1 ? "." : "s."));
    write(SizeRightAligned(freeBytes, 12) + " bytes free.");
}

}  // namespace wyn
