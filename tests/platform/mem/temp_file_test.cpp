/*
 * Tests TempFile, a scratch file made in a given directory that leaves no name there, and
 * HostTempDir, which picks the directory from TMPDIR. Entries counts names other than "." and
 * "..", so a count of 0 during and after use shows no file is visible.
 */
#include "platform/mem/temp_file.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/environment.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

int Entries(const std::string& dir) {
    int n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        ::closedir(d);
    }
    return n;
}

TEST(TempFile, LeavesNoNameBehindAndReadsBackWhatWasWritten) {
    char tmpl[] = "/tmp/wyn-tmp-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so tmpl must be a writable array.
    const std::string dir = mkdtemp(tmpl);
    {
        std::optional<TempFile> f = TempFile::Create(dir);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(Entries(dir), 0) << "the file has no name in the directory";
        uint32_t written = 0;
        // Writing 4 bytes at offset 70000 makes the size 70004; the gap before them counts.
        ASSERT_EQ(f->Write(70000, "swap", 4, written), kDosOk);
        EXPECT_EQ(written, 4u);
        EXPECT_EQ(f->Size(), 70004u);
        char back[4];
        ASSERT_EQ(f->Read(70000, back, 4), kDosOk);
        EXPECT_EQ(std::string(back, 4), "swap");
        // From 70002 only 2 bytes remain, so a 4-byte read fails.
        EXPECT_EQ(f->Read(70002, back, 4), kDosReadPastEnd) << "reading past the end";
    }
    EXPECT_EQ(Entries(dir), 0);
    ::rmdir(dir.c_str());
}

TEST(TempFile, MissingDirectoryIsAPathError) {
    DosCode err = kDosOk;
    EXPECT_FALSE(TempFile::Create("/nonexistent-wyn-dir", &err).has_value());
    EXPECT_EQ(err, kDosPathNotFound);
}

TEST(TempFile, TempDirComesFromTmpdirWhenItIsADirectory) {
    // Both a relative TMPDIR and one naming a missing directory fall back to /tmp.
    Environment env({"TMPDIR=relative/dir"});
    EXPECT_EQ(HostTempDir(env), "/tmp");
    env.Set("TMPDIR", "/");
    EXPECT_EQ(HostTempDir(env), "/");
    env.Set("TMPDIR", "/nonexistent-wyn-dir");
    EXPECT_EQ(HostTempDir(env), "/tmp");
}

}  // namespace
}  // namespace wyn
