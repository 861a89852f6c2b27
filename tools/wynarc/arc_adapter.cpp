/*
 * Turns a DOS archiver command line into one run of zip, unzip or arc. PlanArchiverCall reads the
 * leading options into an Options record through ParseOption. It makes the archive path absolute
 * against the caller's folder and adds the default extension, takes an optional destination folder
 * when extracting, and gathers names from the arguments and from "@" list files. The options then
 * choose the tool and its arguments. For arc, each added file whose name FitsArcName rejects gets
 * a unique ArcShortName and is recorded as staged, so the caller can link it under that name.
 */
#include "tools/wynarc/arc_adapter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace wyn {

namespace {

namespace fs = std::filesystem;

// Folds only the ASCII letters A to Z and leaves every other byte as it is, so matching program
// names never depends on the locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// A file system error, such as a missing path, counts as not a directory instead of throwing.
bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Empty paths and paths starting with "/" are kept as they are; any other path is joined to cwd
// with one slash, e.g. "/home/u" and "a.zip" give "/home/u/a.zip". Neither "." nor ".." is
// resolved.
std::string Absolute(const std::string& path, const std::string& cwd) {
    if (path.empty() || path[0] == '/') return path;
    return (cwd.empty() || cwd.back() == '/' ? cwd : cwd + "/") + path;
}

// The DOS archivers add their own extension to an archive named without one.
std::string WithDefaultExtension(std::string archive, std::string_view ext) {
    // Only the last path component is checked for a dot, so "/x.d/archive" still gets the
    // extension.
    const size_t slash = archive.rfind('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(archive) : std::string_view(archive).substr(slash + 1);
    std::error_code ec;
    // An existing file without a dot keeps its name: "backup" becomes "backup.zip" only when no
    // file "backup" exists, and an error from exists counts as not existing.
    if (name.find('.') == std::string_view::npos && !fs::exists(archive, ec)) archive += ext;
    return archive;
}

// What the options of one call asked for.
struct Options {
    char action = 'a';     // a add, m move, u update, f freshen, d delete, x extract, v list, t test
    bool paths = false;    // pkzip -p/-P, pkunzip -d: keep the directories of the names
    bool recurse = false;  // pkzip -r
    char level = 0;        // the zip level digit of -ex/-en/-ef/-es/-e0
    char overwrite = 0;    // pkunzip/pkunpak -o (always) or -n (newer only)
};

// Applies one option to o and returns an error text, or an empty string when the option was taken.
// Options are matched whole and case-sensitively. Because the packer test comes first, "-d" means
// delete for pkzip and pkpak but keep directories for the unpackers.
std::string ParseOption(DosArchiver a, std::string_view opt, Options& o) {
    const bool packs = a == DosArchiver::PkZip || a == DosArchiver::PkPak;
    const std::string body(opt.substr(1));
    if (body == "v" || body == "vt" || body == "vb") o.action = 'v';
    else if (body == "t") o.action = 't';
    else if (packs && (body == "a" || body == "m" || body == "u" || body == "f" || body == "d")) o.action = body[0];
    else if (a == DosArchiver::PkZip && (body == "p" || body == "P")) o.paths = true;
    else if (packs && body == "r") o.recurse = true;
    else if (a == DosArchiver::PkZip && body.size() == 2 && body[0] == 'e') {
        // The letter after "e" becomes a zip level digit: x gives 9, n 6, f 3, s 1, 0 gives 0, and
        // any other letter is refused.
        switch (body[1]) {
            case 'x': o.level = '9'; break;
            case 'n': o.level = '6'; break;
            case 'f': o.level = '3'; break;
            case 's': o.level = '1'; break;
            case '0': o.level = '0'; break;
            default: return "option " + std::string(opt) + " is not supported";
        }
    } else if (!packs && body == "d") o.paths = true;
    else if (!packs && (body == "o" || body == "n")) o.overwrite = body[0];
    else return "option " + std::string(opt) + " is not supported";
    return {};
}

// Gives the prefix of PlanArchiverCall's error messages; None falls through to the adapter's own
// name.
std::string ProgramName(DosArchiver a) {
    switch (a) {
        case DosArchiver::PkZip: return "pkzip";
        case DosArchiver::PkUnzip: return "pkunzip";
        case DosArchiver::PkPak: return "pkpak";
        case DosArchiver::PkUnpak: return "pkunpak";
        case DosArchiver::None: break;
    }
    return "wynarc";
}

}  // namespace

// Takes the last path component, lower-cases it and strips one trailing ".exe", so
// "/usr/bin/PKZIP.EXE" gives PkZip. A name that is exactly ".exe" is not stripped, because the
// size must exceed 4.
DosArchiver DosArchiverNamed(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string n = Lower(name);
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".exe") == 0) n.resize(n.size() - 4);
    if (n == "pkzip") return DosArchiver::PkZip;
    if (n == "pkunzip") return DosArchiver::PkUnzip;
    if (n == "pkpak") return DosArchiver::PkPak;
    if (n == "pkunpak") return DosArchiver::PkUnpak;
    return DosArchiver::None;
}

// Appends to names without clearing them, so several lists and plain names build up in
// command-line order. A CR is cut only at the end of a line, and a line of spaces is still kept as
// a name. Reaching the end of the file sets failbit, not badbit, so a normal end returns true.
bool ReadNameList(const std::string& hostPath, std::vector<std::string>& names) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.push_back(line);
    }
    return !in.bad();
}

// Checks the 8.3 shape: at most one dot, not in first place, at most 8 characters before it, 3
// after it and 12 in all, and no control, space, non-ASCII or reserved character. Lower case
// passes: "notes.txt" fits, "notes.text" and "a.b.c" do not, and "name." fits with an empty
// extension.
bool FitsArcName(std::string_view name) {
    const size_t dot = name.find('.');
    if (name.empty() || name.size() > 12 || dot == 0) return false;
    if (dot != std::string_view::npos && (dot > 8 || name.size() - dot - 1 > 3 || name.find('.', dot + 1) != std::string_view::npos))
        return false;
    if (dot == std::string_view::npos && name.size() > 8) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F ||
            std::string_view("\"*+,/:;<=>?[]|").find(c) != std::string_view::npos)
            return false;
    return true;
}

// Splits at the last dot; a leading dot, as in ".profile", means there is no extension. keep
// upper-cases letters and drops everything outside A-Z, 0-9, "_" and "-" until its limit is
// reached, so the base gets 8 minus the length of "~number".
std::string ArcShortName(std::string_view name, int number) {
    const size_t dot = name.rfind('.');
    auto keep = [](std::string_view part, size_t most) {
        std::string out;
        for (char c : part) {
            if (out.size() >= most) break;
            if ((c >= 'a' && c <= 'z')) out += static_cast<char>(c - 32);
            else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') out += c;
        }
        return out;
    };
    const std::string tail = "~" + std::to_string(number);
    // Example: "report draft.text" with number 1 gives tail "~1" and a limit of 6, base "REPORT",
    // ext "TEX", so "REPORT~1.TEX". ".profile" with 2 keeps "PROFIL" from the whole name, giving
    // "PROFIL~2".
    std::string base = keep(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot), 8 - tail.size());
    const std::string ext = dot == std::string_view::npos || dot == 0 ? std::string() : keep(name.substr(dot + 1), 3);
    base += tail;
    return ext.empty() ? base : base + "." + ext;
}

int AdapterExitCode(std::string_view tool, int toolExitCode) {
    if (tool == "unzip" && toolExitCode == 1) return 0;
    return toolExitCode;
}

// Brackets "*", "?" and "[", brackets "-" only in first place, and doubles each backslash; e.g.
// "-a*.txt" becomes "[-]a[*].txt".
std::string UnzipLiteralPattern(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '*' || c == '?' || c == '[' || (c == '-' && i == 0)) out += std::string("[") + c + "]";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// Any failure returns the plan with error set to "<program>: reason". A caller must check error
// before using run.
AdapterPlan PlanArchiverCall(DosArchiver archiver, const std::vector<std::string>& args, const std::string& cwd) {
    AdapterPlan plan;
    const std::string me = ProgramName(archiver);
    auto fail = [&](const std::string& why) {
        plan.error = me + ": " + why;
        return plan;
    };
    if (archiver == DosArchiver::None) return fail("not a known archiver name");
    const bool extracts = archiver == DosArchiver::PkUnzip || archiver == DosArchiver::PkUnpak;
    const bool zip = archiver == DosArchiver::PkZip || archiver == DosArchiver::PkUnzip;

    Options o;
    // The unpackers default to extract, so a bare "pkunzip a.zip" extracts everything; "-v" or
    // "-t" can still turn the call into a list or a test.
    if (extracts) o.action = 'x';
    size_t i = 0;
    // Options end at the first argument that is not "-" followed by at least one character, so a
    // lone "-" is taken as the archive name.
    for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i)
        if (std::string why = ParseOption(archiver, args[i], o); !why.empty()) return fail(why);
    if (i >= args.size()) return fail("no archive named");
    // The ZIP archivers default to ".zip" and the ARC ones to ".arc". The path is made absolute
    // first, so the existence check looks in the caller's folder.
    const std::string archive = WithDefaultExtension(Absolute(args[i++], cwd), zip ? ".zip" : ".arc");

    std::string dest;
    // A destination is taken only when extracting, only from the argument right after the archive,
    // and only if it ends in a slash or backslash or already is a directory. A separator at the
    // end of a missing folder leads to the error below.
    if (extracts && i < args.size() && args[i][0] != '@' &&
        (args[i].back() == '/' || args[i].back() == '\\' || IsDirectory(Absolute(args[i], cwd)))) {
        dest = Absolute(args[i++], cwd);
        while (dest.size() > 1 && (dest.back() == '/' || dest.back() == '\\')) dest.pop_back();
        if (!IsDirectory(dest)) return fail("the destination " + dest + " is not a directory");
    }
    std::vector<std::string> names;
    for (; i < args.size(); ++i) {
        // A lone "@" is kept as a plain name; a list file's path is resolved against cwd.
        if (args[i].size() > 1 && args[i][0] == '@') {
            if (!ReadNameList(Absolute(args[i].substr(1), cwd), names))
                return fail("cannot read the list file " + args[i].substr(1));
        } else {
            names.push_back(args[i]);
        }
    }

    ToolRun& run = plan.run;
    const bool lists = o.action == 'v' || o.action == 't';
    // pkunzip, and any list or test by pkzip, goes to unzip; pkzip's other actions go to zip
    // below.
    if (zip && (archiver == DosArchiver::PkUnzip || lists)) {
        run.tool = run.package = "unzip";
        if (o.action == 'v') run.args = {"-v", archive};
        else if (o.action == 't') run.args = {"-t", archive};
        else {
            // Names as DOS gives them match whatever their case.
            run.args.push_back("-C");
            // Without keeping directories, unzip's -j drops member paths, so the files land flat
            // in the destination.
            if (!o.paths) run.args.push_back("-j");
            if (o.overwrite == 'o') run.args.push_back("-o");
            // pkunzip -n becomes unzip -u, which extracts only newer or new files.
            if (o.overwrite == 'n') run.args.push_back("-u");
            if (!dest.empty()) run.args.insert(run.args.end(), {"-d", dest});
            run.args.push_back(archive);
            for (const std::string& n : names) run.args.push_back(UnzipLiteralPattern(n));
        }
        return plan;
    }
    if (zip) {
        // Add, move, update, freshen and delete all need names, so pkzip without names is refused.
        if (names.empty()) return fail("no files named");
        run.tool = run.package = "zip";
        // No wildcard of zip's own: a name is only ever that file or member.
        run.args.push_back("-nw");
        if (o.action == 'd') {
            run.args.push_back("-d");
        } else {
            if (!o.paths) run.args.push_back("-j");
            if (o.recurse) run.args.push_back("-r");
            if (o.action == 'm') run.args.push_back("-m");
            if (o.action == 'u') run.args.push_back("-u");
            if (o.action == 'f') run.args.push_back("-f");
            // The level digit becomes zip's numeric option, e.g. -ex gives -9.
            if (o.level) run.args.push_back(std::string("-") + o.level);
        }
        run.args.push_back(archive);
        // "--" keeps a name that starts with "-" from being read as an option.
        run.args.push_back("--");
        run.args.insert(run.args.end(), names.begin(), names.end());
        return plan;
    }

    // ARC: the command is a letter, and everything after the archive is a name.
    run.tool = run.package = "arc";
    if (lists) {
        // A list or a test ignores any names given.
        run.args = {std::string(1, o.action == 'v' ? 'v' : 't'), archive};
        return plan;
    }
    // The arc command letter is the action itself; only an extraction may go without names, which
    // extracts the whole archive.
    if (o.action != 'x' && names.empty()) return fail("no files named");
    std::string command(1, o.action);
    if (o.action == 'x') {
        // Only -o is passed on, as an "o" after the letter; -n changes nothing for arc.
        if (o.overwrite == 'o') command += 'o';
        // arc extracts into the folder it runs in.
        run.cwd = dest.empty() ? cwd : dest;
    }
    run.args = {command, archive};
    // Delete and extract pass names through as member names; add, move, update and freshen treat
    // them as files relative to cwd.
    const bool adds = o.action != 'x' && o.action != 'd';
    std::vector<std::string> taken;
    for (const std::string& n : names) {
        if (!adds) {
            run.args.push_back(n);
            continue;
        }
        const std::string path = Absolute(n, cwd);
        // base is the part after the last slash, or the whole path when it has none.
        const std::string base = path.substr(path.rfind('/') + 1);
        if (FitsArcName(base)) {
            run.args.push_back(path);
            continue;
        }
        std::string shortName;
        // Numbers start at 1, and the first short name not yet taken in this call is used.
        // "longname1.txt" and "longname2.txt" both shorten first to "LONGNA~1.TXT", so the second
        // becomes "LONGNA~2.TXT".
        for (int k = 1; k < 100000; ++k) {
            shortName = ArcShortName(base, k);
            if (std::find(taken.begin(), taken.end(), shortName) == taken.end()) break;
        }
        taken.push_back(shortName);
        // The staged entry records the index the path is about to take in args, so the caller can
        // replace that argument with its link.
        run.staged.push_back({run.args.size(), shortName, path});
        run.args.push_back(path);
    }
    // arc would remove the links, not the files: the files go once all are in.
    if (o.action == 'm' && !run.staged.empty()) {
        // With links in play the move becomes an add, and every name argument after the command
        // and the archive is queued for removal, including files passed under their own names.
        run.args[0][0] = 'a';
        for (size_t k = 2; k < run.args.size(); ++k) run.removeAfter.push_back(run.args[k]);
    }
    return plan;
}

}  // namespace wyn
