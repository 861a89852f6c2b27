#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_faults.h"

namespace wyn {
namespace {

constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]|";

// The 11-character blank-padded form of a name or pattern, as DOS keeps it in a FCB.
std::string FcbForm(std::string_view s, bool pattern) {
    std::string out(11, ' ');
    if (s == "." || s == "..") {
        out.replace(0, s.size(), s);
        return out;
    }
    const size_t dot = s.find('.');
    const std::string_view base = s.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    auto fill = [&](std::string_view part, size_t at, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            if (pattern && part[i] == '*') {
                for (size_t j = i; j < width; ++j) out[at + j] = '?';
                return;
            }
            out[at + i] = DosUpperChar(part[i]);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

// A host name in CP437 for display, with characters the code page lacks made '_'.
std::string Cp437Basis(std::string_view host) {
    if (auto exact = Cp437FromUtf8(host)) return *exact;
    return Cp437FromUtf8Lossy(host, '_');
}

std::string CleanAliasPart(std::string_view s, size_t maxLen) {
    std::string out;
    for (char c : s) {
        if (out.size() >= maxLen) break;
        const auto u = static_cast<uint8_t>(c);
        if (c == ' ' || c == '.') continue;  // dropped, as in short names made from long ones
        out += IsDosNameChar(u) ? DosUpperChar(c) : '_';
    }
    return out;
}

}  // namespace

char DosUpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string DosUpper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = DosUpperChar(c);
    return u;
}

bool DosNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (DosUpperChar(a[i]) != DosUpperChar(b[i])) return false;
    return true;
}

bool IsDosNameChar(uint8_t c) {
    if (c <= 0x20 || c == 0x7F) return false;
    return kForbidden.find(static_cast<char>(c)) == std::string_view::npos;
}

bool IsDosDeviceName(std::string_view name) {
    const std::string base = DosUpper(name.substr(0, name.find('.')));
    static constexpr const char* kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                               "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    for (const char* d : kDevices)
        if (base == d) return true;
    return false;
}

bool IsValidDosName(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos) {
        const std::string_view ext = name.substr(dot + 1);
        if (ext.empty() || ext.size() > 3) return false;
        for (char c : ext)
            if (!IsDosNameChar(static_cast<uint8_t>(c))) return false;
    }
    for (char c : base)
        if (!IsDosNameChar(static_cast<uint8_t>(c))) return false;
    return !IsDosDeviceName(name);
}

std::optional<std::string> TruncateDosName(std::string_view typed) {
    const size_t dot = typed.find('.');
    std::string_view base = typed.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : typed.substr(dot + 1);
    if (base.empty()) return std::nullopt;
    for (char c : base)
        if (!IsDosNameChar(static_cast<uint8_t>(c))) return std::nullopt;
    for (char c : ext)
        if (!IsDosNameChar(static_cast<uint8_t>(c))) return std::nullopt;
    std::string out(base.substr(0, 8));
    if (!ext.empty()) out += "." + std::string(ext.substr(0, 3));
    if (IsDosDeviceName(out)) return std::nullopt;
    return out;
}

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    const std::string p = FcbForm(pattern, true);
    const std::string n = FcbForm(name, false);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

DosNameTable::DosNameTable(std::vector<std::string> hostNames, bool hostLookups, DosFaults* faults,
                           const EarlierAliases* earlier) {
    std::erase_if(hostNames, [](const std::string& n) { return n.empty() || n == "." || n == ".."; });
    // Callers that list a directory in order already (the names-only walk) pay one pass.
    if (!std::is_sorted(hostNames.begin(), hostNames.end())) std::sort(hostNames.begin(), hostNames.end());
    hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
    for (;;) {
        try {
            Build(hostNames, hostLookups, faults, earlier);
            return;
        } catch (const std::bad_alloc&) {
            // The names moved in go back (a host name is never empty, a moved one is), the
            // rest is freed, and the first half of them is tried: aliases are numbered in
            // host-name order, so the names kept get the aliases a whole table gives them
            // up to the first family the cut splits.
            for (size_t i = 0; i < entries_.size() && i < hostNames.size(); ++i)
                if (!entries_[i].host.empty()) hostNames[i] = std::move(entries_[i].host);
            *this = DosNameTable();
            partial_ = true;
            if (hostNames.empty()) return;
            hostNames.resize(hostNames.size() / 2);
        }
    }
}

void DosNameTable::Build(std::vector<std::string>& hostNames, bool hostLookups, DosFaults* faults,
                         const EarlierAliases* earlier) {
    // Room for a few additions: a copy of some files into a large directory does
    // not move every entry of its table to take the first of them.
    if (hostLookups) entries_.reserve(hostNames.size() + hostNames.size() / 32 + 16);
    entries_.resize(hostNames.size());
    ordered_ = hostNames.size();
    if (!hostLookups) {
        NameForWalk(hostNames, faults);
        return;
    }
    byDos_.reserve(hostNames.size());

    // Pass 1: names that can stand for themselves claim their upper-case form, first come first.
    std::vector<size_t> needAlias;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        if (faults && faults->RefuseGrowth()) throw std::bad_alloc();
        Entry& e = entries_[i];
        e.host = std::move(hostNames[i]);
        const auto cp = Cp437FromUtf8(e.host);
        if (cp && IsValidDosName(*cp) && byDos_.emplace(DosUpper(*cp), i).second) {
            e.dos = *cp;
        } else {
            needAlias.push_back(i);
        }
    }
    // Aliases given before stay with their names where no name of its own took them.
    if (earlier && !earlier->empty()) {
        std::erase_if(needAlias, [&](size_t i) {
            const auto it = earlier->find(entries_[i].host);
            if (it == earlier->end() || !byDos_.emplace(DosUpper(it->second), i).second) return false;
            entries_[i].dos = it->second;
            entries_[i].alias = true;
            return true;
        });
    }
    // Pass 2: aliases in host-name order, each the first stem~n.ext not in use.
    for (size_t i : needAlias) GiveAlias(i, [&](const std::string& cand) { return byDos_.emplace(cand, i).second; });
    if (!hostLookups) return;
    // Every alias, those kept from an earlier table too (IndexHost passes over the rest).
    const auto aliases =
        static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alias; }));
    byHost_.reserve(aliases);
    byHostFolded_.reserve(aliases);
    for (size_t i = 0; i < entries_.size(); ++i) IndexHost(i);
}

void DosNameTable::NameForWalk(std::vector<std::string>& hostNames, DosFaults* faults) {
    // A name that is its own DOS name claims its upper-case form, first come first
    // (host-name order), as Build's index gives it; here the forms are told apart by
    // a sorted array of their hashes, a few bytes a name, which goes once the names
    // are given: a walk lists a directory of any size at the cost of its names.
    struct Claim {
        uint64_t key;
        size_t index;
        bool operator<(const Claim& o) const { return key != o.key ? key < o.key : index < o.index; }
    };
    constexpr size_t kLost = static_cast<size_t>(-1);
    const auto keyOf = [](std::string_view upper) { return static_cast<uint64_t>(std::hash<std::string_view>{}(upper)); };
    std::vector<Claim> claims;
    claims.reserve(hostNames.size());
    std::vector<size_t> needAlias;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        if (faults && faults->RefuseGrowth()) throw std::bad_alloc();
        Entry& e = entries_[i];
        e.host = std::move(hostNames[i]);
        auto cp = Cp437FromUtf8(e.host);
        if (cp && IsValidDosName(*cp)) {
            e.dos = std::move(*cp);
            claims.push_back({keyOf(DosUpper(e.dos)), i});
        } else {
            needAlias.push_back(i);
        }
    }
    std::sort(claims.begin(), claims.end());
    // Within a run of one hash, a name whose form an earlier name holds loses it.
    for (size_t a = 0; a < claims.size();) {
        size_t b = a + 1;
        while (b < claims.size() && claims[b].key == claims[a].key) ++b;
        for (size_t j = a + 1; j < b; ++j) {
            const std::string upper = DosUpper(entries_[claims[j].index].dos);
            for (size_t k = a; k < j; ++k) {
                if (claims[k].index == kLost || DosUpper(entries_[claims[k].index].dos) != upper) continue;
                entries_[claims[j].index].dos.clear();
                needAlias.push_back(claims[j].index);
                claims[j].index = kLost;
                break;
            }
        }
        a = b;
    }
    if (needAlias.empty()) return;
    std::sort(needAlias.begin(), needAlias.end());
    const auto ownName = [&](const std::string& upper) {
        const uint64_t key = keyOf(upper);
        auto it = std::lower_bound(claims.begin(), claims.end(), Claim{key, 0});
        for (; it != claims.end() && it->key == key; ++it)
            if (it->index != kLost && DosUpper(entries_[it->index].dos) == upper) return true;
        return false;
    };
    std::unordered_map<std::string, size_t> aliases;  // only the names that have one
    for (size_t i : needAlias)
        GiveAlias(i, [&](const std::string& cand) { return !ownName(cand) && aliases.emplace(cand, i).second; });
}

namespace {

// The number width, stem and extension an alias-shaped DOS name (STEM~N.EXT) was made
// from, as the alias search keys them; nullopt for any other name.
std::optional<std::pair<std::string, uint64_t>> AliasKey(std::string_view dos) {
    const std::string upper = DosUpper(dos);
    const size_t dot = upper.find('.');
    const std::string_view base = std::string_view(upper).substr(0, dot);
    const size_t tilde = base.rfind('~');
    if (tilde == std::string_view::npos || tilde + 1 >= base.size() || base[tilde + 1] == '0') return std::nullopt;
    uint64_t n = 0;
    for (size_t i = tilde + 1; i < base.size(); ++i) {
        if (base[i] < '0' || base[i] > '9') return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(base[i] - '0');
    }
    const std::string ext = dot == std::string::npos ? "" : upper.substr(dot + 1);
    return std::pair{std::to_string(base.size() - tilde - 1) + ':' + std::string(base.substr(0, tilde)) + '.' + ext, n};
}

}  // namespace

void DosNameTable::GiveAlias(size_t i, const std::function<bool(const std::string&)>& claim) {
    // Numbering every alias from ~1 would cost k*k/2 tries for k names sharing a stem, so
    // each stem keeps where its search stands: every number below that point is in use
    // (Remove moves the point back when it frees one), so the next free one is found where
    // the last search stopped. The stem shortens as the number widens (~9 -> ~10), so two
    // stems that differ only in their later characters share the wider numbers: the search
    // keeps one cursor per (width, stem, extension) and so meets the same free numbers, in
    // the same order, as counting up from ~1 would.
    Entry& e = entries_[i];
    std::string basis = Cp437Basis(e.host);
    const size_t lead = basis.find_first_not_of('.');
    basis.erase(0, lead == std::string::npos ? basis.size() : lead);
    const size_t dot = basis.rfind('.');
    std::string base = CleanAliasPart(std::string_view(basis).substr(0, dot), 8);
    const std::string ext = dot == std::string::npos ? "" : CleanAliasPart(std::string_view(basis).substr(dot + 1), 3);
    if (base.empty()) base = "_";
    uint64_t low = 1;
    for (size_t width = 1; e.dos.empty(); ++width, low *= 10) {
        // A tail wider than the name part leaves the whole base, as substr would.
        const std::string stem = width < 8 ? base.substr(0, 7 - width) : base;
        std::string key = std::to_string(width) + ':' + stem + '.' + ext;
        uint64_t& n = nextTry_.try_emplace(std::move(key), low).first->second;
        for (; n < low * 10 && e.dos.empty(); ++n) {
            std::string cand = stem + "~" + std::to_string(n);
            if (!ext.empty()) cand += "." + ext;
            if (claim(cand)) {
                e.dos = std::move(cand);
                e.alias = true;
            }
        }
    }
}

void DosNameTable::IndexHost(size_t i) {
    // A name that is its own DOS name is found through the DOS index (FindHost):
    // only aliases need a host index, so a directory of plain 8.3 names, however
    // large, builds one index rather than three.
    if (!entries_[i].alias) return;
    byHost_.emplace(entries_[i].host, i);
    // Host names that differ only in ASCII case share a key and make it ambiguous.
    Folded& f = byHostFolded_[DosUpper(entries_[i].host)];
    if (f.count++ == 0) f.index = i;
}

const DosNameTable::Entry& DosNameTable::Add(const std::string& hostName) {
    if (const Entry* had = FindHost(hostName)) return *had;
    const size_t i = entries_.size();
    entries_.push_back(Entry{hostName, "", false, false});
    // Its place in host-name order among the others added since the last lay-out.
    const auto at = std::lower_bound(added_.begin(), added_.end(), hostName,
                                     [this](size_t k, const std::string& h) { return entries_[k].host < h; });
    added_.insert(at, i);
    Entry& e = entries_.back();
    const auto cp = Cp437FromUtf8(e.host);
    if (cp && IsValidDosName(*cp) && byDos_.emplace(DosUpper(*cp), i).second) {
        e.dos = *cp;
    } else {
        GiveAlias(i, [&](const std::string& cand) { return byDos_.emplace(cand, i).second; });
    }
    IndexHost(i);
    if (added_.size() >= 64 && added_.size() * added_.size() > ordered_) MergeAdded();
    return entries_[i];
}

void DosNameTable::MergeAdded() {
    std::vector<size_t> merged;
    merged.reserve(entries_.size());
    size_t a = 0;
    for (size_t k = 0; k < ordered_; ++k) {
        const size_t i = OrderedAt(k);
        while (a < added_.size() && entries_[added_[a]].host < entries_[i].host) merged.push_back(added_[a++]);
        merged.push_back(i);
    }
    merged.insert(merged.end(), added_.begin() + static_cast<std::ptrdiff_t>(a), added_.end());
    order_ = std::move(merged);
    ordered_ = order_.size();
    added_.clear();
}

size_t DosNameTable::NextIndex(Place& p) const {
    const bool haveOrdered = p.ordered < ordered_, haveAdded = p.added < added_.size();
    if (!haveOrdered) return haveAdded ? added_[p.added++] : kNoEntry;
    const size_t o = OrderedAt(p.ordered);
    if (haveAdded && entries_[added_[p.added]].host < entries_[o].host) return added_[p.added++];
    ++p.ordered;
    return o;
}

const DosNameTable::Entry* DosNameTable::Next(Place& p) const {
    const size_t i = NextIndex(p);
    return i == kNoEntry ? nullptr : &entries_[i];
}

DosNameTable::Place DosNameTable::LowerBound(std::string_view host) const {
    Place p;
    size_t lo = 0, hi = ordered_;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (std::string_view(entries_[OrderedAt(mid)].host) < host) lo = mid + 1;
        else hi = mid;
    }
    p.ordered = lo;
    p.added = static_cast<size_t>(
        std::lower_bound(added_.begin(), added_.end(), host,
                         [this](size_t k, std::string_view h) { return std::string_view(entries_[k].host) < h; }) -
        added_.begin());
    return p;
}

bool DosNameTable::Remove(std::string_view hostName) {
    // Each index is looked into once: a bulk erase removes names one by one.
    size_t i = 0;
    if (const auto h = byHost_.find(std::string(hostName)); h != byHost_.end()) {
        i = h->second;
        byHost_.erase(h);
    } else {
        const Entry* found = FindOwnName(hostName);
        if (!found) return false;
        i = static_cast<size_t>(found - entries_.data());
    }
    Entry& e = entries_[i];
    byDos_.erase(DosUpper(e.dos));
    // A freed alias number is the lowest free one of its family again.
    if (const auto key = e.dos.find('~') == std::string::npos ? std::nullopt : AliasKey(e.dos)) {
        if (const auto c = nextTry_.find(key->first); c != nextTry_.end() && c->second > key->second)
            c->second = key->second;
    }
    const std::string folded = e.alias ? DosUpper(e.host) : std::string();
    if (const auto f = e.alias ? byHostFolded_.find(folded) : byHostFolded_.end(); f != byHostFolded_.end()) {
        if (--f->second.count == 0) {
            byHostFolded_.erase(f);
        } else if (f->second.count == 1) {
            // The one left unambiguous: rare enough (names differing only in case) to look for.
            for (size_t j = 0; j < entries_.size(); ++j)
                if (j != i && entries_[j].alias && !entries_[j].removed && DosUpper(entries_[j].host) == folded)
                    f->second.index = j;
        }
    }
    e.removed = true;
    ++removed_;
    Compact();
    return true;
}

void DosNameTable::Compact() {
    if (removed_ < 64 || removed_ * 2 < entries_.size()) return;
    std::vector<Entry> kept;
    kept.reserve(entries_.size() - removed_);
    Place p;
    for (size_t i = NextIndex(p); i != kNoEntry; i = NextIndex(p))
        if (!entries_[i].removed) kept.push_back(std::move(entries_[i]));
    entries_ = std::move(kept);
    order_.clear();
    added_.clear();
    ordered_ = entries_.size();
    removed_ = 0;
    byDos_.clear();
    byHost_.clear();
    byHostFolded_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        byDos_.emplace(DosUpper(entries_[i].dos), i);
        IndexHost(i);
    }
}

size_t DosNameTable::MemoryBytes() const {
    // Heap blocks as the standard library lays them out, about: a string longer
    // than its inline room has a block; every index holds a node per name (its
    // key, a copy of a name, and a link) and a bucket array.
    const auto heap = [](const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; };
    constexpr size_t kNode = sizeof(std::pair<const std::string, size_t>) + 2 * sizeof(void*);
    const size_t hostIndexes = byHost_.empty() ? 0 : 2;
    size_t n = entries_.capacity() * sizeof(Entry) + (order_.capacity() + added_.capacity()) * sizeof(size_t);
    for (const Entry& e : entries_) n += heap(e.host) * (1 + (e.alias ? hostIndexes : 0)) + heap(e.dos) * 2;
    n += (byDos_.size() + byHost_.size() + byHostFolded_.size() + nextTry_.size()) * kNode;
    n += (byDos_.bucket_count() + byHost_.bucket_count() + byHostFolded_.bucket_count() + nextTry_.bucket_count()) *
         sizeof(void*);
    return n;
}

DosNameTable::EarlierAliases DosNameTable::GivenAliases() const {
    EarlierAliases given;
    for (const Entry& e : entries_)
        if (e.alias && !e.removed) given.emplace(e.host, e.dos);
    return given;
}

const DosNameTable::Entry* DosNameTable::FindDos(std::string_view dosName) const {
    const auto it = byDos_.find(DosUpper(dosName));
    return it == byDos_.end() ? nullptr : &entries_[it->second];
}

const DosNameTable::Entry* DosNameTable::FindHost(std::string_view hostName) const {
    if (const auto it = byHost_.find(std::string(hostName)); it != byHost_.end()) return &entries_[it->second];
    return FindOwnName(hostName);
}

const DosNameTable::Entry* DosNameTable::FindOwnName(std::string_view hostName) const {
    // Not an alias: a name that stands for itself is its DOS name byte for byte.
    const auto cp = Cp437FromUtf8(hostName);
    if (!cp || !IsValidDosName(*cp)) return nullptr;
    const Entry* e = FindDos(*cp);
    return e && !e->alias && e->host == hostName ? e : nullptr;
}

const DosNameTable::Entry* DosNameTable::Lookup(std::string_view typed) const {
    if (const Entry* e = FindDos(typed)) return e;
    const std::string host = HostTextFromCp437(typed);
    if (const Entry* e = FindHost(host)) return e;
    // Two host names that differ only in case: ask for the exact one.
    const auto it = byHostFolded_.find(DosUpper(host));
    return it == byHostFolded_.end() || it->second.count != 1 ? nullptr : &entries_[it->second.index];
}

}  // namespace wyn
