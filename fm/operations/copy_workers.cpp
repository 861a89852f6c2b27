#include "fm/operations/copy_workers.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <system_error>
#include <utility>

namespace wyn {

CopyWorkers::CopyWorkers(const Dos& dos, int count) : dos_(dos) {
    // The threads take no signal: the program's handlers run on its own thread,
    // as they always did.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    for (int i = 0; i < count; ++i) {
        // A system out of threads leaves fewer (or none: the caller copies one file at a time).
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

CopyWorkers::~CopyWorkers() {
    abandon_ = true;
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    added_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void CopyWorkers::Add(std::unique_ptr<Job> job) {
    ++inHand_;
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(job));
    }
    added_.notify_one();
}

std::vector<std::unique_ptr<CopyWorkers::Job>> CopyWorkers::TakeFinished(int waitMs) {
    std::vector<std::unique_ptr<Job>> out;
    {
        std::unique_lock lock(mutex_);
        if (done_.empty() && inHand_ > 0)
            finished_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !done_.empty(); });
        out.swap(done_);
    }
    inHand_ -= static_cast<int>(out.size());
    for (const std::unique_ptr<Job>& job : out) bytesInHand_ -= job->written.load();
    return out;
}

void CopyWorkers::Work() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            added_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        Copy(*job);
        {
            const std::lock_guard lock(mutex_);
            done_.push_back(std::move(job));
        }
        finished_.notify_one();
    }
}

void CopyWorkers::Copy(Job& job) {
    if (abandon_) {
        job.outcome = CopyOutcome::Skipped();
        return;
    }
    ClearHostError();
    // The copy is gone (and with it whatever of it a failure left) before the job is handed back.
    DosFileCopy copy(dos_);
    ContentWatch watch;
    watch.piece = [&](uint64_t n) {
        job.written += static_cast<int64_t>(n);
        bytesInHand_ += static_cast<int64_t>(n);
    };
    watch.stopped = [this] { return abandon_.load(); };
    job.outcome = CopyFileContent(copy, job.source, job.target, false, false, watch);
    job.timeKept = copy.TimeKept();
    job.hostError = LastHostError();
}

}  // namespace wyn
