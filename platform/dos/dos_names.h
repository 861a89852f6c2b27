// DOS 8.3 names over host names: validity, DOS-style matching, and the per-directory
// table that gives every host name one DOS name (itself when it is a valid 8.3 name,
// else a stable alias such as LONGFI~1.TXT). All DOS-side strings are CP437 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wyn {

class DosFaults;

// The longest host name (NAME_MAX): what a field for a long name takes.
inline constexpr int kLongNameMaxLength = 255;

// DOS folds only the ASCII letters.
char DosUpperChar(char c);
std::string DosUpper(std::string_view s);
bool DosNamesEqual(std::string_view a, std::string_view b);

// A byte DOS accepts in a file name (CP437 above 7Fh included).
bool IsDosNameChar(uint8_t c);
// CON, PRN, AUX, NUL, COM1-4, LPT1-3, with or without an extension.
bool IsDosDeviceName(std::string_view name);
// A name DOS would show and accept as it is: 1-8 name characters, optionally a point and
// 1-3 more, no device name. Lower case is allowed (DOS folds it on lookup).
bool IsValidDosName(std::string_view name);
// The name DOS would store for a typed name: name part cut to 8, extension to 3.
// nullopt when it holds a character DOS refuses or has no name part.
std::optional<std::string> TruncateDosName(std::string_view typed);
// FCB-style wildcard match of an 8.3 name (? any one character, * the rest of the part);
// "*.*" matches every name, "*" only names without extension.
bool DosWildcardMatch(std::string_view pattern, std::string_view name);
bool HasWildcards(std::string_view s);

// The names of one directory. Built from its host names (in any order; "." and ".." are
// ignored); the same set of names always gives the same table. Aliases are numbered in
// host-name byte order; a valid 8.3 name whose upper-case form is taken by an earlier
// name gets an alias too, so no two host names share a DOS name.
//
// Add and Remove keep a table up to date with the program's own changes without reading
// the directory again, and never change the DOS name of any other entry: a name the user
// was shown (a selection, a name typed from the screen) keeps meaning the same file for
// as long as the program itself is what changes the directory. An added name gets the
// name a fresh listing would give it when that takes no number another entry holds: its
// own 8.3 name when free, else the lowest free stem~n.ext. So the table equals a fresh
// listing of the directory after any series of changes that adds 8.3 names, adds long
// names that sort after the others of their alias family, or removes names no later one
// of their family would move down into; after the others it keeps the numbers it had,
// and the next listing (after a change made by another program) keeps them too when it
// is given this table's aliases (see EarlierAliases).
class DosNameTable {
public:
    struct Entry {
        std::string host;  // as on the host (UTF-8 or any bytes)
        std::string dos;   // CP437
        bool alias = false;
        bool removed = false;  // left in place by Remove so the others keep their places
    };
    // Host name -> the alias an earlier table of the same directory gave it.
    using EarlierAliases = std::unordered_map<std::string, std::string>;

    DosNameTable() = default;
    // With earlier, a host name that had an alias keeps it when no name that is its
    // own DOS name claims it: an alias once shown goes on naming the same file while
    // it exists, whatever names other programs add meanwhile. The rest are numbered
    // as above around the aliases kept.
    // Without hostLookups, only the entries are ready, named as a table with
    // look-ups names them (FindDos, FindHost and Lookup find nothing; nothing is
    // added or removed): a walk that reads names once saves building the indexes.
    // When memory runs out the table holds the first of the names in host-name
    // order that it can, and Partial says so; faults (may be null) counts each
    // name as one growth of the table.
    explicit DosNameTable(std::vector<std::string> hostNames, bool hostLookups = true, DosFaults* faults = nullptr,
                          const EarlierAliases* earlier = nullptr);

    // Not every name given could be held (memory ran out).
    bool Partial() const { return partial_; }
    // Bytes the table takes, about (its names, their indexes), counted in one pass.
    size_t MemoryBytes() const;

    // In host-name order as built; those added since follow in the order they came, and
    // entries marked removed are to be passed over. Next gives them all in host-name order.
    const std::vector<Entry>& Entries() const { return entries_; }
    // A place in host-name order, as a fresh listing has the entries. Good while
    // the table is not changed.
    struct Place {
        size_t ordered = 0;  // entries passed that were in order before the last additions
        size_t added = 0;    // ... and that were added since
    };
    // The entry at p (removed ones too), p moved past it; null at the end.
    const Entry* Next(Place& p) const;
    // The first place whose entry's host name is not before host.
    Place LowerBound(std::string_view host) const;
    // How many entries lie at p and after it.
    size_t CountFrom(const Place& p) const { return entries_.size() - p.ordered - p.added; }
    // Entries not removed.
    size_t Size() const { return entries_.size() - removed_; }
    // A host name the directory gained: its entry (the one already there when it had the
    // name). Needs a table built with host look-ups.
    const Entry& Add(const std::string& hostName);
    // A host name the directory lost; false when the table did not hold it.
    bool Remove(std::string_view hostName);
    // By DOS name, case-insensitively.
    const Entry* FindDos(std::string_view dosName) const;
    const Entry* FindHost(std::string_view hostName) const;
    // By DOS name, else (for names typed in full) by host name: exact, then ignoring ASCII case
    // when that is unambiguous.
    const Entry* Lookup(std::string_view typed) const;
    // The aliases given, for the table that lists the directory next.
    EarlierAliases GivenAliases() const;

private:
    // Moves the names into the table and names and indexes them all.
    void Build(std::vector<std::string>& hostNames, bool hostLookups, DosFaults* faults, const EarlierAliases* earlier);
    // Names the entries of a table without look-ups (see the constructor).
    void NameForWalk(std::vector<std::string>& hostNames, DosFaults* faults);
    // Gives entries_[i] its alias: the lowest stem~n.ext that claim takes (false: in use).
    void GiveAlias(size_t i, const std::function<bool(const std::string&)>& claim);
    void IndexHost(size_t i);
    // The entry of a host name that is its own DOS name (no alias).
    const Entry* FindOwnName(std::string_view hostName) const;
    // Drops the removed entries once they are half the table.
    void Compact();
    // The entries added since the order was last laid out join it.
    void MergeAdded();
    size_t OrderedAt(size_t k) const { return order_.empty() ? k : order_[k]; }
    // The index of the entry at p, p moved past it; kNoEntry at the end.
    static constexpr size_t kNoEntry = static_cast<size_t>(-1);
    size_t NextIndex(Place& p) const;

    struct Folded {
        size_t index = 0;
        size_t count = 0;  // host names with this ASCII upper-case form; more than one: ambiguous
    };
    std::vector<Entry> entries_;
    // Indexes of entries_[0, ordered_) in host-name order (empty: they are in order
    // already). The entries added after them are indexed, in host-name order, by
    // added_, which joins order_ once it holds about the square root of the table:
    // an addition to a large directory moves a few hundred indexes, not all of them.
    std::vector<size_t> order_;
    size_t ordered_ = 0;
    std::vector<size_t> added_;
    size_t removed_ = 0;
    bool partial_ = false;
    std::unordered_map<std::string, size_t> byDos_;   // upper-cased DOS name
    std::unordered_map<std::string, size_t> byHost_;
    std::unordered_map<std::string, Folded> byHostFolded_;  // ASCII upper-cased host name
    // Per (number width, stem, extension): every alias number below it is in use.
    std::unordered_map<std::string, uint64_t> nextTry_;
};

}  // namespace wyn
