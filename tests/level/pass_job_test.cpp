// What a job throws on its own thread reaches the thread that joins it, so that running out
// of memory while a member is read or checked ends as the program's handler says.
#include "level/pass_job.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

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

}  // namespace
}  // namespace gob::test
