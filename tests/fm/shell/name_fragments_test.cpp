// Name parts put into command templates: an aliased file gives its host name's
// parts, no part is taken for another file, and a part starting with "-" is never
// an option.
#include "fm/shell/name_fragments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fm/shell/associations.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/proc/command_translate.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

class NameFragments : public ::testing::Test {
protected:
    NameFragments() {
        tmp.MakeDir("c/longname_dir");
        for (const char* f : {"longname_file.txt", "-n", "-opt.txt", "my.long.name.txt", "readme.txt"})
            tmp.WriteFile(std::string("c/") + f, "x");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
    }
    // The DOS name the panel shows for a host name.
    std::string DosName(const std::string& host) {
        DosDirEntry e;
        EXPECT_EQ(dos->GetEntry("C:\\" + host, e), kDosOk) << host;
        return e.name;
    }
    test::TempDir tmp;
    std::unique_ptr<Dos> dos;
};

TEST_F(NameFragments, AnAliasedFileGivesItsHostNamesParts) {
    ASSERT_NE(DosName("longname_file.txt"), "longname_file.txt");  // it is aliased
    struct Case {
        const char* tmpl;
        const char* host;
        std::optional<std::string> command;
    };
    const Case cases[] = {
        {"echo ! # @", "longname_file.txt", "echo longname_file txt C:"},
        {"cat @\\!.#", "longname_file.txt", "cat C:\\longname_file.txt"},
        {"echo ! #", "my.long.name.txt", "echo my.long.name txt"},
        {"edit @\\!.#", "readme.txt", "edit C:\\readme.txt"},
        // A part starting with "-": a path when it is one, else refused.
        {"cat !", "-n", "cat ./-n"},
        {"cat !.#", "-opt.txt", "cat ./-opt.txt"},
        {"cat !\\x", "-n", "cat .\\-n\\x"},
        {"cat @\\!", "-n", "cat C:\\-n"},
        {"echo !", "-opt.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string name = DosName(c.host);
        EXPECT_EQ(ExpandTemplateForEntry(*dos, c.tmpl, "C:\\", name), c.command) << c.tmpl << " on " << c.host;
    }
}

TEST_F(NameFragments, NoPartIsLookedUpAsAnotherFile) {
    // A host name with no CP437 form keeps its alias, whose first part is the directory's alias.
    tmp.MakeDir("c/SUB/longname_dir");
    tmp.WriteFile("c/SUB/longname_\xE2\x82\xAC.txt", "x");  // a euro sign
    std::string file;
    DosFindState find;
    DosDirEntry d;
    ASSERT_EQ(dos->FindFirst("C:\\SUB\\*.TXT", 0x3F, find), kDosOk);
    while (dos->FindNext(find, d) == kDosOk)
        if (d.name != "." && d.name != "..") file = d.name;
    ASSERT_EQ(DosUpper(file), "LONGNA~1.TXT");
    ASSERT_EQ(DosName("SUB\\LONGNA~1"), "LONGNA~1");
    EXPECT_EQ(ExpandTemplateForEntry(*dos, "echo !", "C:\\SUB\\", file), std::nullopt);
    // Its whole name names the file itself, which is fine.
    EXPECT_EQ(ExpandTemplateForEntry(*dos, "cat !.#", "C:\\SUB\\", file), "cat " + file);

    // The reported case: before, "!" of longname_file.txt came out as the directory's host name.
    const std::optional<std::string> cmd =
        ExpandTemplateForEntry(*dos, "echo ! # @", "C:\\", DosName("longname_file.txt"));
    ASSERT_TRUE(cmd.has_value());
    EXPECT_EQ(TranslateCommand(*dos, *cmd, ""), "echo longname_file txt " + tmp / "c");
}

TEST_F(NameFragments, AssociationsUseTheSameRules) {
    AssociationTable table;
    table.Parse("TXT: view ! #\r\nN: cat !\r\n", nullptr);
    Panel p;
    p.path = "C:\\";
    p.entries.resize(1);
    p.topIndex = p.cursor = 1;
    p.entries[0].name = DosName("longname_file.txt");
    AssociationResult r = LookupAssociation(table, p, "TXT", dos.get());
    EXPECT_EQ(r.status, AssociationStatus::Command);
    EXPECT_EQ(r.command, "view longname_file txt");
    p.entries[0].name = DosName("-opt.txt");
    r = LookupAssociation(table, p, "TXT", dos.get());
    EXPECT_EQ(r.status, AssociationStatus::UnsafeName);
}

}  // namespace
}  // namespace wyn
