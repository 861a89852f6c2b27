/*
 * Closes file handles on one helper thread that a function-local static Closer starts on first
 * use. Close queues the handle under the mutex and wakes the thread, which swaps the queue out and
 * closes the handles with the lock released. When the Closer is destroyed it sets ending_, and the
 * thread exits once the queue is empty and is joined. If no thread can be started, the handle is
 * closed at once by the caller.
 */
#include "fm/crypt/background_close.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace wyn {
namespace {

class Closer {
public:
    ~Closer() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Close(int fd) {
        std::unique_lock lock(mutex_);
        // Start is tried again on each close until a thread runs.
        if (!thread_.joinable() && !Start()) {
            lock.unlock();
            ::close(fd);
            return;
        }
        waiting_.push_back(fd);
        lock.unlock();
        changed_.notify_all();
    }

private:
    bool Start() {
        try {
            thread_ = std::thread([this] { Run(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
            // The thread only exits once the queue is empty, so every handle queued before ending
            // is still closed.
            if (waiting_.empty()) return;  // ending, nothing left
            std::vector<int> fds;
            fds.swap(waiting_);
            lock.unlock();
            for (int fd : fds) ::close(fd);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> waiting_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace

void CloseInBackground(int fd) {
    if (fd < 0) return;
    static Closer closer;
    closer.Close(fd);
}

}  // namespace wyn
