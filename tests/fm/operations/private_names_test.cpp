// Files of the user's that look like this program's private files - every
// name pattern it ever wrote, in every mode, long unchanged - are the user's:
// each writer that puts a file into their folder (copy, move, description,
// save, encryption) leaves every one of them as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/password.h"
#include "fm/file_services/descriptions.h"
#include "fm/file_services/wipe.h"
#include "fm/operation_support/delete_progress.h"
#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"
#include "platform/dos/dos_safe_write.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct LookAlikeWriter {
    const char* what;
    std::function<void(test::CopyFixture&)> run;
};

TEST(PrivateNames, LookAlikeUserFilesOutliveEveryWriter) {
    const char* names[] = {"~WC12345.TMP", "~WCABCDE.TMP", "~WX00000.TMP", "~WP0FF00.TMP",
                           "$WC12345.$_$", "$WCABCDE.$_$", "$WO12345.$_$", "descript.)$("};
    const mode_t modes[] = {0600, 0644, 0400};
    const LookAlikeWriter writers[] = {
        {"copy", [](test::CopyFixture& t) {
             t.Reread();
             ASSERT_TRUE(t.Highlight("a.txt"));
             CopyFiles(t.ctx, t.dialogs);
         }},
        {"move", [](test::CopyFixture& t) {
             t.Reread();
             ASSERT_TRUE(t.Highlight("a.txt"));
             RenameMoveFiles(t.ctx, t.dialogs);
         }},
        {"describe", [](test::CopyFixture& t) { EXPECT_EQ(SetDescription(t.dos, "C:\\DST\\NOTE.TXT", "mine"), kDosOk); }},
        {"save", [](test::CopyFixture& t) { EXPECT_EQ(WriteWholeFile(t.dos, "C:\\DST\\NOTE.TXT", "saved"), kDosOk); }},
        {"encrypt", [](test::CopyFixture& t) {
             bool eraserStop = false;
             DeleteProgress eraser(t.dos, t.ui, eraserStop, 1, WipeMethod::None, false);
             CryptJob job(t.dos, t.ui, eraser, 1, false);
             EXPECT_EQ(job.EncryptFile(Password("secret"), "C:\\DST\\NOTE.TXT"), CryptFileResult::Done);
         }},
    };
    for (const LookAlikeWriter& w : writers) {
        SCOPED_TRACE(w.what);
        test::CopyFixture t;
        t.tmp.WriteFile("src/a.txt", "to copy");
        t.tmp.WriteFile("dst/note.txt", "a note");
        std::map<std::string, std::string> lookAlikes;  // host name -> bytes
        const struct timespec month[2] = {{time(nullptr) - 86400 * 30, 0}, {time(nullptr) - 86400 * 30, 0}};
        for (const char* name : names)
            for (mode_t mode : modes) {
                // One folder holds one file of a name: the modes go to folders of their own.
                const std::string dir = mode == 0600 ? "dst" : "dst/m" + std::to_string(mode);
                if (!t.tmp.Exists(dir)) t.tmp.MakeDir(dir);
                const std::string rel = dir + "/" + name;
                t.tmp.WriteFile(rel, std::string("user data ") + name);
                ASSERT_EQ(chmod((t.tmp / rel).c_str(), mode), 0);
                ASSERT_EQ(utimensat(AT_FDCWD, (t.tmp / rel).c_str(), month, 0), 0);
                lookAlikes[rel] = std::string("user data ") + name;
            }
        ASSERT_EQ(symlink("elsewhere", (t.tmp / "dst/~WL12345.TMP").c_str()), 0);
        w.run(t);
        for (const auto& [rel, bytes] : lookAlikes) {
            ASSERT_TRUE(t.tmp.Exists(rel)) << rel << " was removed";
            EXPECT_EQ(t.tmp.ReadFile(rel), bytes) << rel;
        }
        EXPECT_EQ(t.Stat("dst/$WC12345.$_$").st_mode & 07777, 0600u);
        EXPECT_EQ(t.Stat("dst/~WC12345.TMP").st_mode & 07777, 0600u);
        EXPECT_TRUE(S_ISLNK(t.Stat("dst/~WL12345.TMP").st_mode));
    }
}

}  // namespace
}  // namespace wyn
