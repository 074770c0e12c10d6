// The designer run inside a harness's process: a run-time stop comes back
// through stop_hook with status 1, and the run leaves no output file open,
// whether it returned or stopped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "design.h"
#include "stop.h"

namespace firdesign {
namespace {

namespace fs = std::filesystem;

struct Stopped {
    int status;
};

int open_descriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class InProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("firdesign_hook_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
        stop_hook = [](int status) { throw Stopped{status}; };
    }
    void TearDown() override
    {
        stop_hook = nullptr;
        fs::current_path(old);
        fs::remove_all(dir);
    }

    // Runs the designer on input; the status returned, or 100 + the status
    // of a stop.
    int run(std::string input)
    {
        std::FILE* in = fmemopen(input.data(), input.size(), "rb");
        std::FILE* out = std::fopen("/dev/null", "wb");
        int status = -1;
        try {
            status = run_designer(in, out);
        } catch (const Stopped& s) {
            status = 100 + s.status;
        }
        std::fclose(in);
        std::fclose(out);
        return status;
    }

    fs::path dir, old;
};

TEST_F(InProcess, StopsAndReturnsLeaveNoFileOpen)
{
    struct Case {
        const char* label;
        const char* input;
        int status;
    };
    const Case cases[] = {
        {"designed", "32,1,2\n0 .1 .15 .5\n1 0\n1 1\n", 0},
        {"input error", "2 1 1\n", 0},
        {"malformed number", "32 1 2\n0 .1 x .5\n", 101},
        {"end of input", "32 1 2\n0 .1\n", 101},
        {"edges out of order", "32 1 2\n0 .3 .2 .5\n1 0\n1 1\n", 101},
    };
    const int before = open_descriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Twice: a second run opens its files anew.
        for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(run(c.input), c.status);
        EXPECT_EQ(open_descriptors(), before);
        EXPECT_TRUE(fs::exists("pm.lst"));
        EXPECT_TRUE(fs::exists("r.dat"));
    }
}

}  // namespace
}  // namespace firdesign
