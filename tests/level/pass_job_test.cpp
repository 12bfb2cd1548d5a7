// What a job throws on its own thread reaches the thread that joins it, so that running out
// of memory while a member is read or checked ends as the program's handler says.
#include "level/pass_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

namespace gob::test {
namespace {

TEST(PassJob, AThreadsExceptionReachesTheJoiningThread) {
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded);
        std::thread::id ranOn;
        PassJob job(
            [&] {
                ranOn = std::this_thread::get_id();
                throw std::bad_alloc();
            },
            threaded);
        EXPECT_THROW(job.join(), std::bad_alloc);
        EXPECT_EQ(ranOn == std::this_thread::get_id(), !threaded);
        EXPECT_NO_THROW(job.join());  // handed on once
    }
}

// Every task runs once, on the helpers and the finishing thread; a task's exception reaches
// finish() once the others have ended.
TEST(PassJob, TaskRunnerRunsEveryTaskOnce) {
    std::vector<std::atomic<int>> runs(200);
    TaskRunner runner(runs.size(), 3, [&](std::size_t i) {
        ++runs[i];
        if (i == 150) throw std::bad_alloc();
    });
    EXPECT_THROW(runner.finish(), std::bad_alloc);
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << i;
}

}  // namespace
}  // namespace gob::test
