// A job run on a thread of its own where one can be started, else at once on the calling
// thread. join() waits for it and hands on what it threw (an allocation failure, say), so that
// every thread's exception reaches the calling thread and, through it, the program's handler.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// Tasks 0 to count - 1, each run once: `helpers` threads start taking them, in order, at
// once; the calling thread joins them in finish(), which returns once every task has ended
// and hands on the first exception of a task.
class TaskRunner {
  public:
    TaskRunner(std::size_t count, int helpers, std::function<void(std::size_t)> task)
        : count_(count), task_(std::move(task)) {
        for (int h = 0; h < helpers; ++h)
            helpers_.push_back(std::make_unique<PassJob>([this] { take(); }));
    }
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    void finish() {
        std::exception_ptr failure;
        try {
            take();
        } catch (...) {
            failure = std::current_exception();
        }
        for (auto& helper : helpers_) {
            try {
                helper->join();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    }

  private:
    void take() {
        for (std::size_t i = next_++; i < count_; i = next_++) task_(i);
    }

    std::size_t count_;
    std::function<void(std::size_t)> task_;
    std::atomic<std::size_t> next_{0};
    std::vector<std::unique_ptr<PassJob>> helpers_;
};

}  // namespace gob
