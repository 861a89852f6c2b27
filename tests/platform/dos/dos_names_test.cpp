#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

namespace wyn {
namespace WYN_FILE_LOCAL {

struct AliasCase {
    std::vector<std::string> hostNames;
    std::vector<std::pair<std::string, std::string>> expected;  // host -> DOS
};

// A table built for a walk (no look-ups) names every entry as the table with look-ups does.
void ExpectWalkNamesAlike(const std::vector<std::string>& hostNames) {
    const DosNameTable full(hostNames), walk(hostNames, false);
    ASSERT_EQ(walk.Entries().size(), full.Entries().size());
    for (size_t i = 0; i < full.Entries().size(); ++i) {
        ASSERT_EQ(walk.Entries()[i].host, full.Entries()[i].host);
        ASSERT_EQ(walk.Entries()[i].dos, full.Entries()[i].dos) << "host name " << full.Entries()[i].host;
        ASSERT_EQ(walk.Entries()[i].alias, full.Entries()[i].alias) << "host name " << full.Entries()[i].host;
    }
}

TEST(DosNameTable, GivesEachHostNameItsNameOrAStableAlias) {
    const std::vector<AliasCase> cases = {
        {{"readme.txt", "AUTOEXEC.BAT"}, {{"readme.txt", "readme.txt"}, {"AUTOEXEC.BAT", "AUTOEXEC.BAT"}}},
        {{"longfilename.txt"}, {{"longfilename.txt", "LONGFI~1.TXT"}}},
        {{"longfilename2.txt", "longfilename1.txt"},
         {{"longfilename1.txt", "LONGFI~1.TXT"}, {"longfilename2.txt", "LONGFI~2.TXT"}}},
        // Case collision: the first in host order keeps the name, the other is aliased.
        {{"readme.txt", "README.TXT"}, {{"README.TXT", "README.TXT"}, {"readme.txt", "README~1.TXT"}}},
        // A real name that looks like an alias keeps it; the generated one moves on.
        {{"longfilename.txt", "LONGFI~1.TXT"}, {{"LONGFI~1.TXT", "LONGFI~1.TXT"}, {"longfilename.txt", "LONGFI~2.TXT"}}},
        {{".bashrc"}, {{".bashrc", "BASHRC~1"}}},
        {{"my file.txt"}, {{"my file.txt", "MYFILE~1.TXT"}}},
        {{"a;b", "x$(y)", "q`w`"}, {{"a;b", "A_B~1"}, {"q`w`", "q`w`"}, {"x$(y)", "x$(y)"}}},
        {{"a\nb.txt"}, {{"a\nb.txt", "A_B~1.TXT"}}},
        {{"con", "nul.txt"}, {{"con", "CON~1"}, {"nul.txt", "NUL~1.TXT"}}},
        {{"caf\xC3\xA9.txt"}, {{"caf\xC3\xA9.txt", "caf\x82.txt"}}},  // é is in CP437
        {{"\xE6\x97\xA5\xE6\x9C\xAC.txt"}, {{"\xE6\x97\xA5\xE6\x9C\xAC.txt", "__~1.TXT"}}},
        {{"\xFF.txt"}, {{"\xFF.txt", "_~1.TXT"}}},  // not UTF-8
        {{"x.tar.gz", "page.html", "noext.", "A.B.C"},
         {{"A.B.C", "AB~1.C"}, {"noext.", "NOEXT~1"}, {"page.html", "PAGE~1.HTM"}, {"x.tar.gz", "XTAR~1.GZ"}}},
    };
    for (const AliasCase& c : cases) {
        const DosNameTable t(c.hostNames);
        for (const auto& [host, dos] : c.expected) {
            const DosNameTable::Entry* e = t.FindHost(host);
            ASSERT_NE(e, nullptr) << host;
            EXPECT_EQ(e->dos, dos) << "host name " << host;
        }
        ExpectWalkNamesAlike(c.hostNames);
    }
}

// A name stands for itself only when every character is exactly in the code page; a
// look-alike (o with stroke shown as phi, beta as sharp s) would show a name the file does
// not have, so such names get aliases, and the names that were valid keep theirs.
TEST(DosNameTable, OnlyExactCodePageNamesStandForThemselves) {
    const DosNameTable t({
        "\xC3\xB8.txt",                         // o with stroke
        "\xCE\xB2.txt",                         // Greek beta
        "\xCE\xBC.txt",                         // Greek mu
        "\xE2\x88\x85.txt",                     // empty set
        "\xC3\x86r\xC3\xB8.txt",                 // AE, r, o with stroke
        "\xE6\x97\xA5\xE6\x9C\xAC.txt",         // CJK
        "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt",  // Cyrillic
        "a very long file name.text",
        "a b.txt",
        "\xC3\x9F.txt",                         // sharp s: in the code page
        "\xC3\x86r.txt",                         // AE: in the code page
        "caf\xC3\xA9.txt",
        "readme.txt",
        "longfilename.txt",
    });
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"\xC3\xB8.txt", "_~1.TXT"},
        {"\xCE\xB2.txt", "_~2.TXT"},
        {"\xCE\xBC.txt", "_~3.TXT"},
        {"\xE2\x88\x85.txt", "_~4.TXT"},
        {"\xC3\x86r\xC3\xB8.txt", "\x92R_~1.TXT"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "__~1.TXT"},
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt", "______~1.TXT"},
        {"a very long file name.text", "AVERYL~1.TEX"},
        {"a b.txt", "AB~1.TXT"},
        {"\xC3\x9F.txt", "\xE1.txt"},
        {"\xC3\x86r.txt", "\x92r.txt"},
        {"caf\xC3\xA9.txt", "caf\x82.txt"},
        {"readme.txt", "readme.txt"},
        {"longfilename.txt", "LONGFI~1.TXT"},
    };
    for (const auto& [host, dos] : expected) {
        const DosNameTable::Entry* e = t.FindHost(host);
        ASSERT_NE(e, nullptr) << host;
        EXPECT_EQ(e->dos, dos) << "host name " << host;
    }
    // The alias resolves back; the look-alike spelling names nothing.
    EXPECT_EQ(t.Lookup("_~1.TXT")->host, "\xC3\xB8.txt");
    EXPECT_EQ(t.Lookup("\xED.txt"), nullptr);
}

TEST(DosNameTable, WidensTheNumberWhenTheTailGrows) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("longname" + std::string(1, static_cast<char>('a' + i)) + ".doc");
    const DosNameTable t(names);
    EXPECT_EQ(t.FindHost("longnamei.doc")->dos, "LONGNA~9.DOC");
    EXPECT_EQ(t.FindHost("longnamej.doc")->dos, "LONGN~10.DOC");
    EXPECT_EQ(t.FindHost("longnamel.doc")->dos, "LONGN~12.DOC");
}

TEST(DosNameTable, AliasesAreUniqueResolveBackAndSurviveRereads) {
    std::vector<std::string> names = {"Read Me.txt", "read me.txt", "READ_ME.TXT", "readme~1.txt", "a.b.c.d",
                                      "Makefile",    "makefile",    "MAKEFILE",    "x",            ".git",
                                      ".gitignore",  "a b",         "a  b",        "a\tb",         "verylongname"};
    const DosNameTable first(names);
    std::set<std::string> seen;
    for (const auto& e : first.Entries()) {
        EXPECT_TRUE(seen.insert(DosUpper(e.dos)).second) << "two host names share " << e.dos;
        EXPECT_TRUE(IsValidDosName(e.dos)) << e.dos;
        ASSERT_NE(first.FindDos(DosUpper(e.dos)), nullptr);
        EXPECT_EQ(first.FindDos(DosUpper(e.dos))->host, e.host);
    }
    // The same directory read again in another order gives the same names.
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(names.begin(), names.end(), rng);
        const DosNameTable again(names);
        for (const auto& e : first.Entries()) EXPECT_EQ(again.FindHost(e.host)->dos, e.dos);
    }
}

TEST(DosNameTable, EarlierAliasesStayWithTheirNames) {
    const DosNameTable::EarlierAliases earlier = {{"long file b.txt", "LONGFI~1.TXT"}, {"gone file.txt", "GONEFI~1.TXT"},
                                                  {"readme.txt", "README~1.TXT"}, {"taken.txt", "TAKEN~1.TXT"}};
    const DosNameTable t({"long file a.txt", "long file b.txt", "readme.txt", "taken.txt", "TAKEN~1.TXT"}, true, nullptr,
                         &earlier);
    auto dosOf = [&](const char* host) { return t.FindHost(host) ? t.FindHost(host)->dos : std::string("(none)"); };
    EXPECT_EQ(dosOf("long file b.txt"), "LONGFI~1.TXT") << "kept, though it sorts second";
    EXPECT_EQ(dosOf("long file a.txt"), "LONGFI~2.TXT") << "numbered around the kept one";
    EXPECT_EQ(dosOf("readme.txt"), "readme.txt") << "a name of its own needs no alias";
    EXPECT_EQ(dosOf("TAKEN~1.TXT"), "TAKEN~1.TXT") << "a real name claims its DOS name first";
    EXPECT_EQ(dosOf("taken.txt"), "taken.txt");
    EXPECT_EQ(t.FindDos("GONEFI~1.TXT"), nullptr) << "a name gone leaves nothing behind";
    EXPECT_EQ(t.GivenAliases(), (DosNameTable::EarlierAliases{{"long file a.txt", "LONGFI~2.TXT"},
                                                               {"long file b.txt", "LONGFI~1.TXT"}}));
}

TEST(DosNameTable, LooksUpByDosNameThenByTheFullHostName) {
    const DosNameTable t({"longfilename.txt", "Notes.TXT", "report.doc", "Report.DOC"});
    EXPECT_EQ(t.Lookup("longfi~1.txt")->host, "longfilename.txt");
    EXPECT_EQ(t.Lookup("NOTES.txt")->host, "Notes.TXT");
    EXPECT_EQ(t.Lookup("longfilename.txt")->host, "longfilename.txt");
    EXPECT_EQ(t.Lookup("LONGFILENAME.TXT")->host, "longfilename.txt");
    EXPECT_EQ(t.Lookup("REPORT.DOC")->host, "Report.DOC");  // the one that kept the DOS name
    EXPECT_EQ(t.Lookup("nothere.txt"), nullptr);
}

// Aliases as the plain rule gives them: in host-name order, each long name takes the
// lowest stem~n.ext that no 8.3 name and no earlier alias holds. For names of letters,
// digits, '~', '_' and at most one dot, stem and extension are simply cut and upper-cased.
std::map<std::string, std::string> AliasesByThePlainRule(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::map<std::string, std::string> out;
    std::set<std::string> used;
    std::vector<std::string> needAlias;
    for (const std::string& n : names) {
        if (IsValidDosName(n) && used.insert(DosUpper(n)).second) out[n] = n;
        else needAlias.push_back(n);
    }
    for (const std::string& n : needAlias) {
        const size_t dot = n.find('.');
        const std::string base = DosUpper(n.substr(0, std::min<size_t>(dot, 8)));
        const std::string ext = dot == std::string::npos ? "" : DosUpper(n.substr(dot + 1, 3));
        for (unsigned k = 1;; ++k) {
            const std::string tail = std::string("~") + std::to_string(k);
            std::string cand = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) cand += std::string(".") + ext;
            if (used.insert(cand).second) {
                out[n] = cand;
                break;
            }
        }
    }
    return out;
}

// Many long names over few stems: stems that part only after five or six characters
// share the wider numbers (~10 on), and real 8.3 names hold some of the numbers.
TEST(DosNameTable, AliasesMatchThePlainRuleOverCrowdedStems) {
    const std::vector<std::string> stems = {"longfilename", "longfiles", "longfx", "longf", "lon",
                                            "alphabetic",   "alphabet",  "alpha_x"};
    const std::vector<std::string> exts = {".txt", ".text", "", ".t", ".txt2"};
    const std::vector<std::string> held = {"LONGFI~3.TXT", "longf~12.txt", "lon~100.txt", "LONG~101.TXT",
                                           "alphab~1",     "ALPHA~10",     "longfx~2.t",  "longf~10.txt"};
    std::mt19937 rng(1234);
    for (int round = 0; round < 4; ++round) {
        std::vector<std::string> names = held;
        const int count = 300 + 600 * round;
        for (int i = 0; i < count; ++i) {
            std::string n = stems[rng() % stems.size()];
            for (unsigned k = rng() % 4; k > 0; --k) n += "abc019_~"[rng() % 8];
            names.push_back(n + exts[rng() % exts.size()]);
        }
        const DosNameTable table(names);
        ExpectWalkNamesAlike(names);
        const auto expected = AliasesByThePlainRule(names);
        ASSERT_EQ(table.Entries().size(), expected.size());
        for (const auto& e : table.Entries()) ASSERT_EQ(e.dos, expected.at(e.host)) << "host name " << e.host;
    }
}

// 3,000 long names with one prefix: numbers in host-name order, the stem shortening as
// the number widens.
TEST(DosNameTable, ThreeThousandNamesWithOnePrefix) {
    std::vector<std::string> names;
    for (int i = 2999; i >= 0; --i) {
        char n[32];
        std::snprintf(n, sizeof n, "longfilename_%05d.txt", i);
        names.push_back(n);
    }
    const DosNameTable table(names);
    ASSERT_EQ(table.Entries().size(), 3000u);
    const std::vector<std::pair<int, std::string>> pinned = {
        {0, "LONGFI~1.TXT"},   {8, "LONGFI~9.TXT"},    {9, "LONGF~10.TXT"},    {98, "LONGF~99.TXT"},
        {99, "LONG~100.TXT"},  {998, "LONG~999.TXT"},  {999, "LON~1000.TXT"},  {2999, "LON~3000.TXT"}};
    for (const auto& [index, dos] : pinned) EXPECT_EQ(table.Entries()[static_cast<size_t>(index)].dos, dos);
    for (size_t i = 0; i < table.Entries().size(); ++i) {
        const DosNameTable::Entry& e = table.Entries()[i];
        char host[48];  // room for any size_t, so the format cannot truncate
        std::snprintf(host, sizeof host, "longfilename_%05zu.txt", i);
        const std::string tail = std::string("~") + std::to_string(i + 1);
        ASSERT_EQ(e.host, host);
        ASSERT_EQ(e.dos, std::string("LONGFI").substr(0, 8 - tail.size()) + tail + ".TXT") << host;
        ASSERT_EQ(table.Lookup(e.dos), &e);
    }
}

// A change the program makes itself, as the directory's table takes it: "+name" adds
// a host name, "-name" removes one.
void Apply(DosNameTable& table, const std::vector<std::string>& changes, std::set<std::string>& names) {
    for (const std::string& c : changes) {
        const std::string host = c.substr(1);
        if (c[0] == '+') {
            table.Add(host);
            names.insert(host);
        } else {
            ASSERT_TRUE(table.Remove(host)) << host;
            names.erase(host);
        }
    }
}

std::map<std::string, std::string> NamesOf(const DosNameTable& table) {
    std::map<std::string, std::string> out;
    for (const DosNameTable::Entry& e : table.Entries())
        if (!e.removed) out[e.host] = e.dos;
    return out;
}

struct ChangeCase {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> changes;
};

// The changes bulk operations make (new 8.3 names, long names that sort after the rest
// of their alias family, removals nothing later moves down into) leave the table
// exactly as a fresh listing of the directory would make it.
TEST(DosNameTableChanges, CommonChangesGiveWhatAFreshListingGives) {
    std::vector<std::string> prefixed;
    std::vector<std::string> dropAndReturn;
    for (int i = 0; i < 150; ++i) {
        char n[32];
        std::snprintf(n, sizeof n, "longfilename_%05d.txt", i);
        prefixed.push_back(n);
        if (i >= 90) dropAndReturn.push_back(std::string("-") + n);
    }
    for (int i = 90; i < 150; ++i) dropAndReturn.push_back("+" + prefixed[static_cast<size_t>(i)]);
    const std::vector<ChangeCase> cases = {
        {"an 8.3 name is made", {"readme.txt", "longfilename.txt"}, {"+NEW.TXT", "+lower.c"}},
        {"a long name after its family", {"longfilename1.txt", "a.txt"}, {"+longfilename2.txt", "+longfilename3.txt"}},
        {"the last of a family goes", {"a.txt", "longfilename1.txt", "longfilename2.txt"}, {"-longfilename2.txt"}},
        {"an 8.3 name goes", {"a.txt", "b.txt", "longfilename1.txt"}, {"-a.txt", "-b.txt"}},
        {"a rename that changes the case", {"a.txt", "b.txt"}, {"-a.txt", "+A.TXT"}},
        {"a rename to a long name", {"a.txt", "zz long.txt"}, {"-a.txt", "+zz long3.txt"}},
        {"a directory made and removed", {"docs", "Program Files"}, {"+NEWDIR", "-docs", "+Program Files (x86)"}},
        {"numbers past ~9 and ~99", prefixed, {}},
        {"the tail of a crowded family goes and comes back", prefixed, dropAndReturn},
        {"an alias-shaped 8.3 name", {"longfilename.txt"}, {"+LONGFI~2.TXT", "+longfilename2.txt"}},
        {"names differing only in case", {"Report.DOC", "report.doc"}, {"-report.doc", "+report.doc"}},
        {"non-ASCII and odd names", {"caf\xC3\xA9.txt", "a;b"}, {"+\xE6\x97\xA5.txt", "+x$(y)", "-a;b"}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        DosNameTable table(c.before);
        std::set<std::string> names(c.before.begin(), c.before.end());
        Apply(table, c.changes, names);
        const DosNameTable fresh(std::vector<std::string>(names.begin(), names.end()));
        EXPECT_EQ(NamesOf(table), NamesOf(fresh));
        EXPECT_EQ(table.Size(), names.size());
        for (const auto& [host, dos] : NamesOf(fresh)) {
            ASSERT_NE(table.Lookup(dos), nullptr) << dos;
            EXPECT_EQ(table.Lookup(dos)->host, host);
        }
    }
}

struct StableCase {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> changes;
    std::vector<std::pair<std::string, std::string>> expected;  // host -> DOS afterwards
};

// Where a fresh listing would number a family afresh, the program's own change keeps
// every other entry's name: a selection or a typed alias still means the same file.
// The new name takes its own 8.3 name when free, else the lowest free number.
TEST(DosNameTableChanges, OtherEntriesKeepTheirNamesWhereAFreshListingWouldRenumber) {
    const std::vector<StableCase> cases = {
        {"a long name sorting first",
         {"longfilename2.txt"},
         {"+longfilename1.txt"},
         {{"longfilename2.txt", "LONGFI~1.TXT"}, {"longfilename1.txt", "LONGFI~2.TXT"}}},
        {"the first of a family goes; the next new one takes its number",
         {"longfilename1.txt", "longfilename2.txt", "longfilename3.txt"},
         {"-longfilename1.txt", "+longfilename9.txt"},
         {{"longfilename2.txt", "LONGFI~2.TXT"}, {"longfilename3.txt", "LONGFI~3.TXT"}, {"longfilename9.txt", "LONGFI~1.TXT"}}},
        {"a case twin of an 8.3 name",
         {"readme.txt"},
         {"+README.TXT"},
         {{"readme.txt", "readme.txt"}, {"README.TXT", "README~1.TXT"}}},
        {"a real name that looked like an alias goes",
         {"LONGFI~1.TXT", "longfilename.txt"},
         {"-LONGFI~1.TXT", "+longfilename0.txt"},
         {{"longfilename.txt", "LONGFI~2.TXT"}, {"longfilename0.txt", "LONGFI~1.TXT"}}},
        {"a number of the wider family freed",
         {"longnamea.doc", "longnameb.doc", "longnamec.doc", "longnamed.doc", "longnamee.doc", "longnamef.doc",
          "longnameg.doc", "longnameh.doc", "longnamei.doc", "longnamej.doc", "longnamek.doc"},
         {"-longnamej.doc", "+longnamez.doc", "+longnamezz.doc"},
         {{"longnamek.doc", "LONGN~11.DOC"}, {"longnamez.doc", "LONGN~10.DOC"}, {"longnamezz.doc", "LONGN~12.DOC"}}},
    };
    for (const StableCase& c : cases) {
        SCOPED_TRACE(c.what);
        DosNameTable table(c.before);
        const std::map<std::string, std::string> was = NamesOf(table);
        std::set<std::string> names(c.before.begin(), c.before.end());
        Apply(table, c.changes, names);
        const std::map<std::string, std::string> now = NamesOf(table);
        for (const auto& [host, dos] : was) {
            if (names.count(host)) {
                EXPECT_EQ(now.at(host), dos) << host;
            }
        }
        for (const auto& [host, dos] : c.expected) {
            ASSERT_TRUE(now.count(host)) << host;
            EXPECT_EQ(now.at(host), dos) << host;
            EXPECT_EQ(table.Lookup(dos)->host, host);
        }
    }
}

// The host names not removed, in the order the table walks them from the first one not before `from`.
std::vector<std::string> HostOrder(const DosNameTable& table, std::string_view from) {
    std::vector<std::string> out;
    DosNameTable::Place p = table.LowerBound(from);
    for (const DosNameTable::Entry* e = table.Next(p); e; e = table.Next(p))
        if (!e->removed) out.push_back(e->host);
    return out;
}

std::vector<std::string> KeysFrom(const std::map<std::string, std::string>& known, std::string_view from) {
    std::vector<std::string> out;
    for (auto it = known.lower_bound(std::string(from)); it != known.end(); ++it) out.push_back(it->first);
    return out;
}

// Many changes in a row, with the removed entries dropped from time to time: no two
// host names ever share a DOS name, every name leads back to its entry, and no entry
// already there changes its name.
TEST(DosNameTableChanges, LongSeriesOfChangesKeepsNamesUniqueAndStable) {
    std::mt19937 rng(99);
    const std::vector<std::string> stems = {"longfilename", "longf", "Read Me", "readme", "x"};
    const std::vector<std::string> exts = {".txt", ".TXT", "", ".text"};
    const auto randomName = [&] {
        std::string n = stems[rng() % stems.size()];
        for (unsigned k = rng() % 3; k > 0; --k) n += "ab1~_"[rng() % 5];
        return n + exts[rng() % exts.size()];
    };
    std::vector<std::string> start;
    for (int i = 0; i < 400; ++i) start.push_back(randomName());
    DosNameTable table(start);
    std::map<std::string, std::string> known = NamesOf(table);
    for (int step = 0; step < 3000; ++step) {
        if (rng() % 2 == 0 && !known.empty()) {
            auto it = known.begin();
            std::advance(it, static_cast<long>(rng() % known.size()));
            ASSERT_TRUE(table.Remove(it->first));
            known.erase(it);
        } else {
            const std::string host = randomName();
            const DosNameTable::Entry& e = table.Add(host);
            if (known.count(host)) {
                ASSERT_EQ(e.dos, known[host]);
            }
            known[host] = e.dos;
        }
        // In host-name order at any time, whether the additions have joined the order yet or not.
        if (step % 97 == 0) {
            ASSERT_EQ(HostOrder(table, {}), KeysFrom(known, {})) << "after step " << step;
        }
        if (step % 89 == 0) {
            ASSERT_EQ(HostOrder(table, "longf"), KeysFrom(known, "longf")) << "after step " << step;
        }
    }
    EXPECT_EQ(NamesOf(table), known);
    std::set<std::string> seen;
    for (const auto& [host, dos] : known) {
        EXPECT_TRUE(seen.insert(DosUpper(dos)).second) << "two host names share " << dos;
        ASSERT_NE(table.FindDos(dos), nullptr) << dos;
        EXPECT_EQ(table.FindDos(dos)->host, host);
        EXPECT_EQ(table.FindHost(host)->dos, dos);
    }
}

TEST(DosNames, ValidityTruncationAndWildcards) {
    struct V {
        const char* name;
        bool valid;
    };
    for (const V& v : std::initializer_list<V>{{"A.TXT", true},
                                               {"abcdefgh.txt", true},
                                               {"abcdefghi.txt", false},
                                               {"a.text", false},
                                               {"a.", false},
                                               {".a", false},
                                               {"a b", false},
                                               {"a+b", false},
                                               {"$(X).~", true},
                                               {"PRN", false},
                                               {"lpt1.txt", false},
                                               {"\x82T\xE9.X", true},
                                               {"a\x01", false}})
        EXPECT_EQ(IsValidDosName(v.name), v.valid) << v.name;

    EXPECT_EQ(TruncateDosName("longfilename.text"), "longfile.tex");
    EXPECT_EQ(TruncateDosName("NEW.TXT"), "NEW.TXT");
    EXPECT_EQ(TruncateDosName("a;b"), std::nullopt);
    EXPECT_EQ(TruncateDosName(".x"), std::nullopt);
    EXPECT_EQ(TruncateDosName("con"), std::nullopt);

    struct W {
        const char* pattern;
        const char* name;
        bool match;
    };
    for (const W& w : std::initializer_list<W>{{"*.*", "ANY.THG", true},
                                               {"*.*", "NOEXT", true},
                                               {"*", "NOEXT", true},
                                               {"*", "A.TXT", false},
                                               {"*.TXT", "readme.txt", true},
                                               {"R*.T", "readme.txt", false},
                                               {"A?C.T*", "abc.txt", true},
                                               {"A?.T*", "a.txt", true},  // ? matches the blank pad, as in DOS
                                               {"???", "ABCD", false},
                                               {"*.", "NOEXT", true},
                                               {"README.TXT", "readme.txt", true},
                                               {"*.*", "..", true}})
        EXPECT_EQ(DosWildcardMatch(w.pattern, w.name), w.match) << w.pattern << " vs " << w.name;
}

}  // namespace
}  // namespace wyn
