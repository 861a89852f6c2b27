/*
 * Tests ExtendedMemory, which gives out blocks sized in kilobytes under numbered handles, moves
 * bytes in and out of them by offset, and can save live blocks to a store file and load them back.
 * Capacity and handle count limit allocation. LoadFrom returns 0 on success, including when no
 * store exists, and restores nothing from a cut, oversized or linked store. TempDir gives each
 * saving test a fresh directory.
 */
#include "platform/mem/xms.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace wyn {
namespace WYN_FILE_LOCAL {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/wyn-xms-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    // Only the store and "elsewhere" are removed, so rmdir fails if a test left anything else.
    ~TempDir() {
        ::unlink((path_ + "/" + ExtendedMemory::kStoreFileName).c_str());
        ::unlink((path_ + "/elsewhere").c_str());
        ::rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::string store() const { return path_ + "/" + ExtendedMemory::kStoreFileName; }

private:
    std::string path_;
};

TEST(ExtendedMemory, AllocatesWithinCapacityAndHandles) {
    // A 256 KB pool with at most 3 handles.
    ExtendedMemory xms(256);
    xms.SetMaxHandles(3);
    uint16_t a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(xms.Allocate(100, a), kXmsOk);
    EXPECT_NE(a, 0);
    EXPECT_EQ(xms.FreeKb(), 156u);
    EXPECT_EQ(xms.LargestFreeKb(), 156u);
    // With 100 of 256 KB taken, 156 remain in one piece, so 157 fails and 156 fits exactly.
    EXPECT_EQ(xms.Allocate(157, b), kXmsOutOfMemory);
    ASSERT_EQ(xms.Allocate(156, b), kXmsOk);
    EXPECT_EQ(xms.FreeKb(), 0u);
    ASSERT_EQ(xms.Allocate(0, c), kXmsOk);  // a zero-length block still takes a handle
    // The third handle holds a zero-length block, so this fourth request fails on handles, not
    // memory.
    EXPECT_EQ(xms.Allocate(0, d), kXmsOutOfHandles);
    EXPECT_EQ(xms.Free(b), kXmsOk);
    EXPECT_EQ(xms.Free(b), kXmsInvalidHandle);
    EXPECT_EQ(xms.FreeKb(), 156u);
    ASSERT_EQ(xms.Allocate(1, d), kXmsOk);
    EXPECT_EQ(d, b) << "the freed handle number is used again";
}

TEST(ExtendedMemory, MovesBytesOnlyInsideTheBlock) {
    ExtendedMemory xms;
    uint16_t h = 0;
    ASSERT_EQ(xms.Allocate(1, h), kXmsOk);
    const char text[] = "extended";
    // A 1 KB block is 1024 bytes. 1016 + 8 ends exactly at 1024, but 1017 + 8 = 1025 is a length
    // error.
    EXPECT_EQ(xms.Write(h, 1016, text, 8), kXmsOk);
    char back[9] = {};
    EXPECT_EQ(xms.Read(h, 1016, back, 8), kXmsOk);
    EXPECT_STREQ(back, "extended");
    EXPECT_EQ(xms.Write(h, 1017, text, 8), kXmsInvalidLength);
    // An offset past 1024 is an offset error even with length 0, and 0xFFFFFFFF is one too.
    EXPECT_EQ(xms.Read(h, 1025, back, 0), kXmsInvalidOffset);
    EXPECT_EQ(xms.Read(h, 0xFFFFFFFF, back, 8), kXmsInvalidOffset);
    EXPECT_EQ(xms.Read(static_cast<uint16_t>(h + 1), 0, back, 1), kXmsInvalidHandle);
}

TEST(ExtendedMemory, ReallocationKeepsLeadingBytesAndRespectsCapacity) {
    ExtendedMemory xms(128);
    uint16_t h = 0;
    ASSERT_EQ(xms.Allocate(64, h), kXmsOk);
    ASSERT_EQ(xms.Write(h, 100, "keep", 4), kXmsOk);
    // 129 KB exceeds the 128 KB pool and leaves the block at 64. 128 then takes everything and
    // keeps the bytes at offset 100.
    EXPECT_EQ(xms.Reallocate(h, 129), kXmsOutOfMemory);
    EXPECT_EQ(xms.BlockKb(h), 64u);
    ASSERT_EQ(xms.Reallocate(h, 128), kXmsOk);
    EXPECT_EQ(xms.FreeKb(), 0u);
    char back[4];
    ASSERT_EQ(xms.Read(h, 100, back, 4), kXmsOk);
    EXPECT_EQ(std::string(back, 4), "keep");
    EXPECT_EQ(xms.Write(h, 128 * 1024 - 4, "tail", 4), kXmsOk);
    // Shrinking to 1 KB returns 127, and the "tail" written at the end of 128 KB falls outside the
    // block.
    ASSERT_EQ(xms.Reallocate(h, 1), kXmsOk);
    EXPECT_EQ(xms.FreeKb(), 127u);
}

TEST(ExtendedMemory, AbsentDriverAnswersNothing) {
    ExtendedMemory xms;
    uint16_t h = 0;
    ASSERT_EQ(xms.Allocate(1, h), kXmsOk);
    // After this, even a handle allocated earlier is no longer valid, and allocation and reads
    // answer kXmsNotImplemented.
    xms.SetPresent(false);
    uint16_t other = 0;
    EXPECT_EQ(xms.Allocate(1, other), kXmsNotImplemented);
    char b;
    EXPECT_EQ(xms.Read(h, 0, &b, 1), kXmsNotImplemented);
    EXPECT_FALSE(xms.ValidHandle(h));
}

TEST(ExtendedMemory, BlocksSurviveARestartUnderTheirHandles) {
    TempDir dir;
    uint16_t kept = 0, gone = 0;
    {
        ExtendedMemory first;
        ASSERT_EQ(first.Allocate(2, gone), kXmsOk);
        ASSERT_EQ(first.Allocate(33, kept), kXmsOk);
        ASSERT_EQ(first.Write(kept, 33 * 1024 - 5, "state", 5), kXmsOk);
        // gone is freed before saving, so only kept, with "state" in its last 5 bytes, goes to the
        // store.
        ASSERT_EQ(first.Free(gone), kXmsOk);
        ASSERT_EQ(first.SaveTo(dir.path()), kDosOk);
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.store().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the blocks are private to the user";

    ExtendedMemory second;
    // The loaded instance has one block under the old handle number, 33 KB of the default capacity
    // taken.
    ASSERT_EQ(second.LoadFrom(dir.path()), 0);
    EXPECT_EQ(second.HandlesInUse(), 1);
    ASSERT_TRUE(second.ValidHandle(kept));
    EXPECT_EQ(second.BlockKb(kept), 33u);
    EXPECT_EQ(second.FreeKb(), ExtendedMemory::kDefaultCapacityKb - 33);
    char back[5];
    ASSERT_EQ(second.Read(kept, 33 * 1024 - 5, back, 5), kXmsOk);
    EXPECT_EQ(std::string(back, 5), "state");

    // Once the last block is freed, saving removes the store.
    ASSERT_EQ(second.Free(kept), kXmsOk);
    ASSERT_EQ(second.SaveTo(dir.path()), kDosOk);
    // access fails because saving with no live block deleted the store.
    EXPECT_NE(::access(dir.store().c_str(), F_OK), 0);
    ExtendedMemory third;
    EXPECT_EQ(third.LoadFrom(dir.path()), 0) << "no store is not an error";
    EXPECT_EQ(third.HandlesInUse(), 0);
}

TEST(ExtendedMemory, DamagedOrForeignStoresRestoreNothing) {
    TempDir dir;
    {
        ExtendedMemory xms;
        uint16_t h = 0;
        ASSERT_EQ(xms.Allocate(1, h), kXmsOk);
        ASSERT_EQ(xms.SaveTo(dir.path()), kDosOk);
    }
    // Cut short: the block's bytes are missing.
    ASSERT_EQ(::truncate(dir.store().c_str(), 100), 0);
    ExtendedMemory cut;
    // The cut store is rejected whole; no handle is restored.
    EXPECT_NE(cut.LoadFrom(dir.path()), 0);
    EXPECT_EQ(cut.HandlesInUse(), 0);

    // A block size that runs past the end of the file.
    {
        std::ofstream f(dir.store(), std::ios::binary | std::ios::trunc);
        const char bytes[] = {'W', 'Y', 'N', 'X', 'M', 'S', 1, 0, 1, 0, 1, 0, 0, 0, 0, 0x7F};
        f.write(bytes, sizeof bytes);
    }
    ExtendedMemory huge;
    // This store fails to load and takes no handle.
    EXPECT_NE(huge.LoadFrom(dir.path()), 0);
    EXPECT_EQ(huge.HandlesInUse(), 0);

    // A symbolic link in place of the store is not followed.
    ::unlink(dir.store().c_str());
    {
        std::ofstream f(dir.path() + "/elsewhere");
        f << "x";
    }
    ASSERT_EQ(::symlink((dir.path() + "/elsewhere").c_str(), dir.store().c_str()), 0);
    ExtendedMemory linked;
    // LoadFrom fails when the store name is a symbolic link, even though the target is a readable
    // file.
    EXPECT_NE(linked.LoadFrom(dir.path()), 0);
    EXPECT_EQ(linked.HandlesInUse(), 0);
}

TEST(ExtendedMemory, RestoredBlocksDoNotClobberLiveOnes) {
    TempDir dir;
    uint16_t h = 0;
    {
        ExtendedMemory xms;
        ASSERT_EQ(xms.Allocate(1, h), kXmsOk);
        ASSERT_EQ(xms.Write(h, 0, "old", 3), kXmsOk);
        ASSERT_EQ(xms.SaveTo(dir.path()), kDosOk);
    }
    ExtendedMemory live;
    uint16_t mine = 0;
    ASSERT_EQ(live.Allocate(1, mine), kXmsOk);
    // A new instance gives out the same first handle number the saved block had, so the two
    // collide.
    ASSERT_EQ(mine, h);
    ASSERT_EQ(live.Write(mine, 0, "new", 3), kXmsOk);
    // The load still returns 0, and the live block keeps "new": a saved block whose handle is in
    // use does not overwrite it.
    EXPECT_EQ(live.LoadFrom(dir.path()), 0);
    char back[3];
    ASSERT_EQ(live.Read(mine, 0, back, 3), kXmsOk);
    EXPECT_EQ(std::string(back, 3), "new");
}

}  // namespace
}  // namespace wyn
