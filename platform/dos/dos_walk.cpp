/*
 * Walks a DOS directory tree through directory handles and calls the visitor on each entry.
 * HandleWalker carries the state shared by all levels of the recursion: the first error met and a
 * stop flag that unwinds every level at once. WalkDosTree opens the starting directory, and Walk
 * lists it with FindFirstIn/FindNext. Walk enters each real subdirectory through OpenSubdirectory
 * on the listed entry and visits it a second time once its contents are done. A listing or open
 * error is recorded, and the walk goes on with the next entry.
 */
#include "platform/dos/dos_walk.h"

#include "platform/dos/dos_names.h"

namespace wyn {
namespace {

// A directory met at depth 128 is still visited but is not entered.
constexpr int kMaxHandleWalkDepth = 128;  // bind mounts can still make loops on one file system

struct HandleWalker {
    const Dos& dos;
    uint8_t mask;
    const std::function<WalkStep(const DosWalkEntry&)>& visit;
    DosCode firstError = kDosOk;
    bool stopped = false;

    void Walk(const DosDirHandle& dir, int depth) {
        DosFindState state;
        const std::string prefix = dir.Child("");
        // The directory bit is always added, so subdirectories are listed and walked even when the
        // caller's mask leaves them out.
        const DosCode rc = dos.FindFirstIn(dir, "*.*", static_cast<uint8_t>(mask | kAttrDirectory), state);
        if (rc != kDosOk) {
            // An empty directory gives kDosNoMoreFiles, which is not an error; after that, only
            // the first real error is kept.
            if (rc != kDosNoMoreFiles && firstError == kDosOk) firstError = rc;
            return;
        }
        DosDirEntry e;
        while (!stopped && dos.FindNext(state, e) == kDosOk) {
            if (e.name == "." || e.name == ".." || (e.attr & kAttrVolume)) continue;
            DosWalkEntry we{prefix + e.name, e, depth, false};
            const WalkStep step = visit(we);
            if (step == WalkStep::Stop) {
                stopped = true;
                return;
            }
            // SkipDir, a link, a mount point or the depth limit means the directory is visited
            // once and has no afterContents visit.
            const bool descend = (e.attr & kAttrDirectory) && !e.symlink && !e.mountPoint &&
                                 step == WalkStep::Continue && depth < kMaxHandleWalkDepth;
            if (!descend) continue;
            // Entered from its parent, never through a link, and only while it
            // is the directory listed; one that cannot be is passed over.
            DosDirHandle sub;
            if (const DosCode open = dos.OpenSubdirectory(dir, e, sub); open != kDosOk) {
                if (firstError == kDosOk) firstError = open;
                continue;
            }
            Walk(sub, depth + 1);
            if (stopped) return;
            // The same entry is visited again with afterContents set, after every entry below it.
            we.afterContents = true;
            if (visit(we) == WalkStep::Stop) {
                stopped = true;
                return;
            }
        }
    }
};

}  // namespace

DosCode WalkDosTree(const Dos& dos, std::string_view dir, uint8_t attrMask,
                    const std::function<WalkStep(const DosWalkEntry&)>& visit) {
    HandleWalker w{dos, attrMask, visit};
    DosDirHandle start;
    if (const DosCode rc = dos.OpenDirectory(dos.ExpandPath(dir), start); rc != kDosOk) return rc;
    w.Walk(start, 0);
    // kDosOk after a full walk or a visitor's Stop, unless some listing or open failed earlier.
    return w.firstError;
}

}  // namespace wyn
