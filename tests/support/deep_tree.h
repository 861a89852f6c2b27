// Trees for the walks' tests: a chain of directories far deeper than a path
// may be long, and a folder in memory to make it in quickly.
#pragma once

#include <sys/resource.h>

#include <string>

#include "support/temp_dir.h"

namespace wyn::test {

// A chain of n directories "d" below root, made through descriptors (its
// path is far longer than a path may be), with "leaf.txt" in the deepest.
// Taken away by DeepChain's end, whatever of it is still there.
class DeepChain {
public:
    DeepChain(const std::string& root, int n);
    ~DeepChain();
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;
    int Made() const { return made_; }
    // Takes away a chain of about that many levels below root (a copy of one).
    static void Remove(const std::string& root, int levels);

private:
    std::string root_;
    int made_ = 0;
};

// A folder in memory where there is one (/dev/shm): ten thousand directories
// made and removed on a busy disk take half a minute, in memory a moment.
class MemoryDir {
public:
    MemoryDir();
    ~MemoryDir();
    MemoryDir(const MemoryDir&) = delete;
    MemoryDir& operator=(const MemoryDir&) = delete;
    // Its path, or that of fallback when there is no such place.
    const std::string& PathOr(const TempDir& fallback) const { return path_.empty() ? fallback.path() : path_; }

private:
    std::string path_;
};

// The depths a tree operation is tried at: past any limit a program would
// set (a count or a recursion), and deep under a small descriptor table.
struct DepthCase {
    int depth;
    rlim_t descriptors;  // 0: as the process has it
};
inline constexpr DepthCase kDepthCases[] = {{300, 0}, {10000, 0}, {1000, 32}};

// The descriptor table cut to `descriptors` entries while it lives (0: left
// as it is), then given back, for walks that must finish within a small one.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t descriptors);
    ~DescriptorLimit();
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    bool Set() const { return set_; }
    // The limit that leaves exactly n descriptors free to open, as the table is now.
    static rlim_t LeavingFree(int n);

private:
    struct rlimit old_ {};
    bool set_ = false;
};

}  // namespace wyn::test
