// gobreport's standard output under write faults a real file system cannot be made to show
// on demand (short and interrupted writes, a device that fills up, an input/output error),
// and every command's answer lost on the way: one line on standard error and status 1.
#include "report/descriptor_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "report/report.h"
#include "support/temp_archive.h"

namespace gob::report {
namespace {

// A device that takes at most seven bytes a call, is interrupted on every third call, and
// fails with `error` once it holds `capacity` bytes.
struct FakeDevice {
    std::size_t capacity = std::string::npos;
    int error = 0;
    int calls = 0;
    std::string bytes;
};
FakeDevice device;

FakeDevice failingDevice(std::size_t capacity, int error) {
    FakeDevice d;
    d.capacity = capacity;
    d.error = error;
    return d;
}

ssize_t fakeWrite(int, const void* data, std::size_t count) {
    if (++device.calls % 3 == 0) {
        errno = EINTR;
        return -1;
    }
    if (device.bytes.size() >= device.capacity) {
        errno = device.error;
        return -1;
    }
    const std::size_t taken =
        std::min({count, std::size_t{7}, device.capacity - device.bytes.size()});
    device.bytes.append(static_cast<const char*>(data), taken);
    return static_cast<ssize_t>(taken);
}

std::string pattern(std::size_t size) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

TEST(DescriptorOutput, DeliversEveryByteThroughShortAndInterruptedWrites) {
    device = FakeDevice{};
    const std::string text = pattern(150 * 1024);
    {
        DescriptorOutput buffer(STDOUT_FILENO, fakeWrite);
        std::ostream out(&buffer);
        out << text.substr(0, 10) << 'x';
        out.write(text.data() + 11, static_cast<std::streamsize>(text.size() - 11));
        out.flush();
        EXPECT_TRUE(out);
        EXPECT_EQ(buffer.failure(), 0);
    }
    EXPECT_EQ(device.bytes, text.substr(0, 10) + 'x' + text.substr(11));
}

TEST(DescriptorOutput, KeepsTheReasonOfTheFirstFailureAndWritesNothingAfterIt) {
    device = failingDevice(100, EIO);
    DescriptorOutput buffer(STDOUT_FILENO, fakeWrite);
    std::ostream out(&buffer);
    out << pattern(100 * 1024);
    out.flush();
    EXPECT_FALSE(out);
    EXPECT_EQ(buffer.failure(), EIO);
    EXPECT_EQ(device.bytes, pattern(100));

    const int calls = device.calls;
    out.clear();
    out << "more" << std::flush;
    EXPECT_FALSE(out);
    EXPECT_EQ(device.calls, calls);
    EXPECT_EQ(buffer.failure(), EIO);
}

// Standard output closed when the program starts: a file opened later under the same
// number must not receive the answer.
TEST(DescriptorOutput, ADescriptorClosedAtTheStartStaysClosed) {
    test::TempDir dir;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ::close(ends[1]);
    DescriptorOutput buffer(ends[1]);
    std::ostream out(&buffer);
    const int file = ::open(dir.file("other").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::dup2(file, ends[1]), ends[1]);
    out << "answer" << std::flush;
    EXPECT_FALSE(out);
    EXPECT_EQ(buffer.failure(), EBADF);
    ::close(ends[1]);
    ::close(file);
    EXPECT_EQ(std::filesystem::file_size(dir.file("other")), 0u);
}

TEST(DescriptorOutput, EveryCommandSaysWhenItsAnswerWasLost) {
    test::TempDir dir;
    const std::string demo = GOB_DEMO_ARCHIVE;
    const std::string extracted = dir.file("out.lvl");
    const std::vector<std::vector<std::string>> commands = {
        {"summary", demo},
        {"summary", "--json", demo},
        {"list", demo},
        {"list", "--json", demo},
        {"level", demo, "1"},
        {"level", "--json", demo, "1"},
        {"grep", demo, "logic"},
        {"grep", "--json", demo, "logic"},
        {"grep", "--count", demo, "logic"},
        {"cat", demo, "JEDI.LVL"},
        {"extract", demo, "JEDI.LVL", "-o", extracted},
        {"check", demo},
        {"check", "--json", demo},
        {"--help"},
        {"--version"},
        {"grep", "--help"},
    };
    for (const int error : {ENOSPC, EIO}) {
        for (const std::size_t capacity : {std::size_t{0}, std::size_t{10}}) {
            for (std::vector<std::string> args : commands) {
                SCOPED_TRACE(::testing::PrintToString(args) + " capacity " +
                             std::to_string(capacity));
                std::filesystem::remove(extracted);
                device = failingDevice(capacity, error);
                args.insert(args.begin(), "gobreport");
                std::vector<const char*> argv;
                for (const std::string& a : args) argv.push_back(a.c_str());
                DescriptorOutput buffer(STDOUT_FILENO, fakeWrite);
                std::ostream out(&buffer);
                std::ostringstream err;
                const int status =
                    runReport(static_cast<int>(argv.size()), argv.data(), out, err, false);
                // check: a check whose findings were lost could not be done.
                EXPECT_EQ(status, args[1] == "check" ? 2 : 1);
                EXPECT_EQ(err.str(), "gobreport: cannot write to standard output: " +
                                         std::string(std::strerror(error)) + "\n");
                EXPECT_EQ(device.bytes.size(), capacity);
                // The extracted file itself is complete; only the line saying so was lost.
                EXPECT_EQ(std::filesystem::exists(extracted), args[1] == "extract");
            }
        }
    }
}

}  // namespace
}  // namespace gob::report
