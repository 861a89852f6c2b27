// Files copied side by side, each on a thread of its own, where every call of
// a copy waits for another machine (a remote drive): a tree of many small
// files then waits for each file's round trips once for several files, not
// once per file. The threads copy content only (CopyFileContent): every
// question, message, description and count stays with the operation's own
// thread, which hands the files out and takes back how each ended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fm/operations/copy_engine.h"

namespace wyn {

class CopyWorkers {
public:
    // Files in hand at once for a remote drive: enough to hide a link's round
    // trips behind each other, few enough for the server's session limits.
    static constexpr int kForRemote = 8;

    // One file to copy; the operation may hand out a type of its own made from this.
    struct Job {
        virtual ~Job() = default;
        DosCopySource source;  // its dir (and the target's) stay open until the job is taken back
        DosCopyTarget target;
        // How it ended, what the target's times came to and the errno of a failure.
        CopyOutcome outcome = CopyOutcome::Skipped();
        bool timeKept = true;
        int hostError = 0;
        // Bytes of it written so far.
        std::atomic<int64_t> written{0};
    };

    // Starts up to count threads (fewer when the system gives fewer: Count()).
    CopyWorkers(const Dos& dos, int count);
    // Abandons the files in hand (nothing of them is left) and waits for the threads.
    ~CopyWorkers();
    CopyWorkers(const CopyWorkers&) = delete;
    CopyWorkers& operator=(const CopyWorkers&) = delete;

    int Count() const { return static_cast<int>(threads_.size()); }
    // Files handed out and not yet taken back.
    int InHand() const { return inHand_; }
    bool Full() const { return inHand_ >= Count(); }
    void Add(std::unique_ptr<Job> job);
    // The files that ended since the last call; waits up to waitMs for one
    // when none has (and some are in hand).
    std::vector<std::unique_ptr<Job>> TakeFinished(int waitMs);
    // The files in hand stop where they are (ending Skipped, nothing of them
    // left) and those not begun are not begun.
    void Abandon() { abandon_ = true; }
    // The bytes written of the files in hand.
    int64_t BytesInHand() const { return bytesInHand_.load(std::memory_order_relaxed); }

private:
    void Work();
    void Copy(Job& job);

    const Dos& dos_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable added_, finished_;
    std::deque<std::unique_ptr<Job>> waiting_;
    std::vector<std::unique_ptr<Job>> done_;
    bool quit_ = false;
    int inHand_ = 0;  // the operation's thread alone counts
    std::atomic<bool> abandon_{false};
    std::atomic<int64_t> bytesInHand_{0};
};

}  // namespace wyn
