// A job run on a thread of its own where one can be started, else at once on the calling
// thread. join() waits for it and hands on what it threw (an allocation failure, say), so that
// every thread's exception reaches the calling thread and, through it, the program's handler.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace gob {

// A level whose members together are at least this long has its passes run side by side,
// each on a thread of its own; a smaller one has them one after the other on the calling
// thread, as starting a thread would cost more than it saves. The model reader follows the
// same rule.
inline constexpr std::int64_t ThreadedPassBytes = 256 * 1024;

class PassJob {
  public:
    PassJob(std::function<void()> job, bool threaded = true) : job_(std::move(job)) {
        if (threaded) {
            try {
                thread_ = std::thread([this] { run(); });
                return;
            } catch (const std::system_error&) {
                // No thread to be had: the job runs here instead.
            }
        }
        run();
    }
    PassJob(const PassJob&) = delete;
    PassJob& operator=(const PassJob&) = delete;
    ~PassJob() {
        if (thread_.joinable()) thread_.join();
    }

    void join() {
        if (thread_.joinable()) thread_.join();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

  private:
    void run() {
        try {
            job_();
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    std::function<void()> job_;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace gob
