// The names-only walk: the same DOS names as the full walk, links to
// directories listed but never entered, no crossing into other file systems.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "platform/dos/dos_name_walk.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_walk.h"
#include "platform/fd_io.h"
#include "platform/proc/private_temp_dir.h"
#include "support/deep_tree.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Names = std::vector<std::string>;

Names NameWalk(const Dos& dos, std::string_view dir, WalkStep onDirectory = WalkStep::Continue) {
    Names seen;
    EXPECT_EQ(WalkDosNames(dos, dir, [&](const DosNameEntry& e) {
                  seen.push_back(std::string(e.dir) + std::string(e.name) + (e.directory ? " <dir>" : ""));
                  return e.directory ? onDirectory : WalkStep::Continue;
              }),
              kDosOk);
    return seen;
}

TEST(DosNameWalk, GivesTheNamesTheFullWalkGives) {
    test::TempDir tmp;
    tmp.MakeDir("c/tree/a/b");
    tmp.MakeDir("outside/secret");
    tmp.WriteFile("outside/secret/file.txt", "");
    tmp.WriteFile("c/tree/a/b/leaf.txt", "");
    tmp.WriteFile("c/tree/a/A rather long name.text", "");
    tmp.WriteFile("c/tree/.hidden", "");
    tmp.WriteFile("c/tree/top.txt", "");
    ASSERT_EQ(symlink((tmp / "outside").c_str(), (tmp / "c/tree/a/link").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "c/tree/top.txt").c_str(), (tmp / "c/tree/a/filelink").c_str()), 0);
    ASSERT_EQ(mkfifo((tmp / "c/tree/pipe").c_str(), 0600), 0);
    Dos dos({{'C', tmp / "c"}}, tmp / "c");

    Names full;
    IgnoreError(WalkDosTree(dos, "C:\\TREE", 0x16, [&](const DosWalkEntry& w) {
        if (!w.afterContents) full.push_back(w.path + ((w.entry.attr & kAttrDirectory) ? " <dir>" : ""));
        return WalkStep::Continue;
    }));  // the visits are what is checked
    Names names = NameWalk(dos, "C:\\TREE");
    EXPECT_EQ(names, full);
    EXPECT_NE(std::find(names.begin(), names.end(), "C:\\TREE\\A\\link <dir>"), names.end());
    for (const std::string& n : names) EXPECT_EQ(n.find("secret"), std::string::npos) << n;

    EXPECT_EQ(NameWalk(dos, "C:\\TREE", WalkStep::SkipDir),
              (Names{"C:\\TREE\\HIDDEN~1", "C:\\TREE\\a <dir>", "C:\\TREE\\pipe", "C:\\TREE\\top.txt"}));
    int visits = 0;
    IgnoreError(WalkDosNames(dos, "C:\\TREE", [&](const DosNameEntry&) {
        ++visits;
        return WalkStep::Stop;
    }));  // the visits are what is checked
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(WalkDosNames(dos, "C:\\NOWHERE", [](const DosNameEntry&) { return WalkStep::Continue; }),
              kDosPathNotFound);
}

// What the tree scan relies on: each directory's attribute byte as the full
// walk reads it (hidden by its name, by its stored bits, or not hidden though
// its name starts with a point), and each entry's depth and place.
TEST(DosNameWalk, DirectoryAttributesAndPlacesAreThoseOfTheFullWalk) {
    test::TempDir tmp;
    for (const char* d : {"t/plain/inner", "t/.dotted", "t/.shown", "t/marked/deep/er"}) tmp.MakeDir(d);
    tmp.WriteFile("t/file.txt", "");
    tmp.WriteFile("t/marked/deep/er/leaf.txt", "");
    Dos dos({{'C', tmp.path()}}, tmp.path());
    ASSERT_EQ(dos.SetAttr("C:\\T\\MARKED", kAttrDirectory | kAttrHidden | kAttrSystem), kDosOk);
    // Stored bits without hidden win over the point (where the file system keeps them).
    IgnoreError(setxattr((tmp / "t/.shown").c_str(), "user.DOSATTRIB", "0x10", 4, 0));

    struct Seen {
        std::string path;
        int depth;
        uint8_t attr;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> full, names;
    IgnoreError(WalkDosTree(dos, "C:\\T", 0x16, [&](const DosWalkEntry& w) {
        if (!w.afterContents)
            full.push_back({w.path, w.depth, static_cast<uint8_t>(w.entry.attr & kAttrDirectory ? w.entry.attr : 0)});
        return WalkStep::Continue;
    }));  // the visits are what is checked
    std::map<std::string, size_t> nextIndex;
    ASSERT_EQ(WalkDosNames(
                  dos, "C:\\T",
                  [&](const DosNameEntry& e) {
                      names.push_back({std::string(e.dir) + std::string(e.name), e.depth, e.attr});
                      EXPECT_EQ(e.index, nextIndex[std::string(e.dir)]++) << e.name;
                      EXPECT_LT(e.index, e.count) << e.name;
                      return WalkStep::Continue;
                  },
                  DosNameReads{.directoryAttributes = true}),
              kDosOk);
    EXPECT_EQ(names, full);
    EXPECT_EQ(nextIndex["C:\\T\\"], 5u);
    const auto attrOf = [&](std::string_view host) {
        uint8_t a = 0;
        for (const Seen& s : full)
            if (s.path.ends_with(host)) a = s.attr;
        return a;
    };
    EXPECT_TRUE(attrOf("\\marked") & kAttrHidden);
    EXPECT_TRUE(attrOf("\\marked") & kAttrSystem);
    EXPECT_FALSE(attrOf("\\plain") & kAttrHidden);
}

// A directory swapped between its listing and its entering - for a link to a
// directory outside, or for another directory - is never walked into, by
// either walk; the rest of the tree still is.
TEST(DosNameWalk, ADirectorySwappedAfterItsListingIsNotEntered) {
    enum class Swap { ForALink, ForAnotherDirectory };
    for (const Swap swap : {Swap::ForALink, Swap::ForAnotherDirectory}) {
        for (const bool namesOnly : {true, false}) {
            SCOPED_TRACE(testing::Message() << (swap == Swap::ForALink ? "link" : "directory")
                                            << (namesOnly ? ", names walk" : ", full walk"));
            test::TempDir tmp;
            tmp.MakeDir("c/tree/a");
            tmp.WriteFile("c/tree/a/inside.txt", "");
            tmp.WriteFile("c/tree/z.txt", "");
            tmp.MakeDir("c/outside");
            tmp.WriteFile("c/outside/secret.txt", "");
            const Dos dos({{'C', tmp / "c"}}, tmp / "c");
            const auto swapA = [&] {
                ASSERT_EQ(rename((tmp / "c/tree/a").c_str(), (tmp / "c/gone").c_str()), 0);
                if (swap == Swap::ForALink) ASSERT_EQ(symlink((tmp / "c/outside").c_str(), (tmp / "c/tree/a").c_str()), 0);
                else ASSERT_EQ(rename((tmp / "c/outside").c_str(), (tmp / "c/tree/a").c_str()), 0);
            };
            Names seen;
            if (namesOnly) {
                EXPECT_EQ(WalkDosNames(dos, "C:\\TREE", [&](const DosNameEntry& e) {
                              seen.push_back(std::string(e.name));
                              if (e.name == "a") swapA();
                              return WalkStep::Continue;
                          }),
                          kDosOk);
            } else {
                EXPECT_EQ(WalkDosTree(dos, "C:\\TREE", 0x16, [&](const DosWalkEntry& w) {
                              if (w.afterContents) return WalkStep::Continue;
                              seen.push_back(w.entry.name);
                              if (w.entry.name == "a") swapA();
                              return WalkStep::Continue;
                          }),
                          kDosEntryReplaced);
            }
            EXPECT_EQ(seen, (Names{"a", "z.txt"}));
        }
    }
}

TEST(DosNameWalk, DoesNotCrossIntoAnotherFileSystem) {
    struct stat root {}, proc {};
    if (stat("/", &root) != 0 || stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev)
        GTEST_SKIP() << "no mount point to test with";
    Dos dos({{'Z', "/"}}, "/");
    bool sawProc = false, enteredProc = false;
    IgnoreError(WalkDosNames(dos, "Z:\\", [&](const DosNameEntry& e) {
        if (e.dir == "Z:\\" && e.name == "proc") sawProc = true;
        if (e.dir.rfind("Z:\\PROC\\", 0) == 0) enteredProc = true;
        return e.dir == "Z:\\" && e.name == "proc" ? WalkStep::Continue : WalkStep::SkipDir;
    }));  // the visits are what is checked
    EXPECT_TRUE(sawProc);
    EXPECT_FALSE(enteredProc);
}

// Trees deeper than any limit a program would set: walked to the bottom with a
// small stack and few descriptors, the same under a descriptor table of 32.
TEST(DosNameWalk, ATreeOfAnyDepthIsWalkedToItsBottom) {
    struct Case {
        const char* what;
        int depth;
        rlim_t descriptors;  // 0: as the process has it
    } cases[] = {
        {"ten thousand levels", 10000, 0},
        {"a thousand levels with 32 descriptors", 1000, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir tmp;
        const test::MemoryDir memory;
        const std::string root = memory.PathOr(tmp);
        const test::DeepChain chain(root, c.depth);
        ASSERT_EQ(chain.Made(), c.depth);
        Dos dos({{'C', root}}, root);
        std::optional<test::DescriptorLimit> limit(std::in_place, c.descriptors);
        int deepest = -1, directories = 0, troubles = 0;
        bool leaf = false;
        const DosCode rc = WalkDosNames(
            dos, "C:\\",
            [&](const DosNameEntry& e) {
                deepest = std::max(deepest, e.depth);
                directories += e.directory;
                leaf = leaf || DosUpper(e.name) == "LEAF.TXT";
                return WalkStep::Continue;
            },
            {}, [&](std::string_view, DosCode) { ++troubles; });
        limit.reset();
        EXPECT_EQ(rc, kDosOk);
        EXPECT_EQ(directories, c.depth);
        EXPECT_EQ(deepest, c.depth);
        EXPECT_TRUE(leaf);
        EXPECT_EQ(troubles, 0);
    }
}

// The walk of a folder of the program's own and its clean-up, which empties
// it through that walk, over the same deep trees: every level is walked and
// removed, with a link to a folder outside removed but never followed.
TEST(DosNameWalk, AFolderOfOurOwnIsWalkedAndRemovedAtAnyDepth) {
    for (const test::DepthCase& c : test::kDepthCases) {
        SCOPED_TRACE(testing::Message() << c.depth << " levels, descriptors " << c.descriptors);
        test::TempDir tmp;
        const test::MemoryDir memory;
        const std::string root = memory.PathOr(tmp);
        ASSERT_EQ(mkdir((root + "/outside").c_str(), 0755), 0);
        ASSERT_EQ(close(creat((root + "/outside/kept.txt").c_str(), 0644)), 0);
        PrivateTempDir scratch;
        ASSERT_EQ(scratch.CreateIn(root), kDosOk);
        const test::DeepChain chain(scratch.HostPath(), c.depth);
        ASSERT_EQ(chain.Made(), c.depth);
        ASSERT_EQ(symlink((root + "/outside").c_str(), (scratch.HostPath() + "/link").c_str()), 0);
        std::optional<test::DescriptorLimit> limit(std::in_place, c.descriptors);
        int deepest = -1, directories = 0, troubles = 0, lefts = 0;
        const std::string made = root + "/" + scratch.Name();
        EXPECT_EQ(WalkHostFolder(
                      scratch.Fd(),
                      [&](const DosNameEntry& e) {
                          deepest = std::max(deepest, e.depth);
                          directories += e.directory && !e.link;
                          return WalkStep::Continue;
                      },
                      [&](std::string_view, DosCode) { ++troubles; }, [&](int, std::string_view) { ++lefts; }),
                  kDosOk);
        scratch.Remove();
        limit.reset();
        EXPECT_EQ(directories, c.depth);
        EXPECT_EQ(lefts, c.depth);
        EXPECT_EQ(deepest, c.depth);
        EXPECT_EQ(troubles, 0);
        EXPECT_EQ(access((root + "/outside/kept.txt").c_str(), F_OK), 0);
        struct stat st {};
        EXPECT_NE(lstat(made.c_str(), &st), 0) << "the folder is still there";
    }
    // Paths below the folder are host paths, level by level.
    test::TempDir tmp;
    tmp.MakeDir("top/A Long Folder");
    tmp.WriteFile("top/A Long Folder/x.txt", "");
    const UniqueFd top(open((tmp / "top").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Names seen;
    EXPECT_EQ(WalkHostFolder(top.Get(),
                             [&](const DosNameEntry& e) {
                                 seen.push_back(std::string(e.dir) + std::string(e.hostName));
                                 return WalkStep::Continue;
                             }),
              kDosOk);
    EXPECT_EQ(seen, (Names{"A Long Folder", "A Long Folder/x.txt"}));
}

// What the walk could not do is told with the directory and the reason, and
// the walk goes on with the rest: a directory it may not read, and one it let
// go of on the way down that is no longer where it was on the way back
// (nothing of what took its place is walked).
TEST(DosNameWalk, DirectoriesItCannotWalkAreToldWithTheirReason) {
    test::TempDir tmp;
    tmp.MakeDir("locked/inside");
    tmp.WriteFile("locked/inside/secret.txt", "");
    tmp.MakeDir("open");
    tmp.WriteFile("open/seen.txt", "");
    const test::DeepChain chain(tmp / "open", 40);
    tmp.MakeDir("zz");
    tmp.WriteFile("zz/after.txt", "");
    ASSERT_EQ(chmod((tmp / "locked").c_str(), 0), 0);
    Dos dos({{'C', tmp.path()}}, tmp.path());
    std::vector<std::pair<std::string, DosCode>> told;
    std::set<std::string> seen;
    bool moved = false;
    IgnoreError(WalkDosNames(
        dos, "C:\\",
        [&](const DosNameEntry& e) {
            seen.insert(DosUpper(e.name));
            // At the bottom, OPEN\D is taken apart: its child and then itself go
            // under ZZ, and a new OPEN\D with a file of its own takes its place.
            if (DosUpper(e.name) == "LEAF.TXT" && !moved) {
                moved = rename((tmp / "open/d/d").c_str(), (tmp / "zz/x").c_str()) == 0 &&
                        rename((tmp / "open/d").c_str(), (tmp / "zz/y").c_str()) == 0 &&
                        mkdir((tmp / "open/d").c_str(), 0755) == 0;
                tmp.WriteFile("open/d/planted.txt", "");
            }
            return WalkStep::Continue;
        },
        {}, [&](std::string_view dir, DosCode why) { told.emplace_back(std::string(dir), why); }));
    ASSERT_EQ(chmod((tmp / "locked").c_str(), 0755), 0);
    std::filesystem::remove_all(tmp / "zz/x");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(seen.contains("SEEN.TXT"));
    EXPECT_TRUE(seen.contains("AFTER.TXT"));
    EXPECT_FALSE(seen.contains("PLANTED.TXT"));
    const auto toldOf = [&](const std::string& dir, DosCode why) {
        return std::find(told.begin(), told.end(), std::make_pair(dir, why)) != told.end();
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(toldOf("C:\\LOCKED\\", kDosAccessDenied)) << testing::PrintToString(told);
    }
    EXPECT_TRUE(toldOf("C:\\OPEN\\D\\", kDosEntryReplaced)) << testing::PrintToString(told);
}

// A bind mount of a directory inside itself makes a loop on one file system:
// the walk passes over the directory that is its own ancestor.
TEST(DosNameWalk, ALoopMadeByABindMountEnds) {
    test::TempDir tmp;
    tmp.MakeDir("top/loop");
    tmp.WriteFile("top/file.txt", "");
    if (mount((tmp / "top").c_str(), (tmp / "top/loop").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "mounting needs root";
    Dos dos({{'C', tmp.path()}}, tmp.path());
    int files = 0, troubles = 0;
    IgnoreError(WalkDosNames(
        dos, "C:\\TOP",
        [&](const DosNameEntry& e) {
            files += !e.directory;
            return WalkStep::Continue;
        },
        {}, [&](std::string_view, DosCode why) { troubles += why == kDosEntryReplaced; }));
    umount2((tmp / "top/loop").c_str(), MNT_DETACH);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(troubles, 1);
}

// A listing that cannot be made says why, as the host said it: a full
// descriptor table is "too many open files", never "access denied".
TEST(DosNameWalk, AListingThatCannotBeMadeGivesTheHostsReason) {
    test::TempDir tmp;
    tmp.WriteFile("a.txt", "");
    const UniqueFd dir(open(tmp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir.Valid());
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit low = old;
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<UniqueFd> filler;
    for (;;) {
        UniqueFd f(open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (!f.Valid()) break;
        filler.push_back(std::move(f));
    }
    std::vector<DosDirEntry> out;
    const DosCode rc = ListDosNamesAt(dir.Get(), out);
    filler.clear();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_EQ(rc, kDosTooManyOpenFiles);
    EXPECT_EQ(ListDosNamesAt(dir.Get(), out), kDosOk);
    EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace wyn
