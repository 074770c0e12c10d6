// The converter run inside a harness's process: each run-time stop comes
// back through the console's stop hook with status 1, with no file left
// open, and a run that ends normally leaves none open either.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console.h"
#include "program.h"

namespace byte2int {
namespace {

namespace fs = std::filesystem;

// Carries a stop's status out of the console's hook. Throwing it unwinds run_converter back to the
// test, where a real stop would end the process and the remaining cases with it.
struct Stopped {
    int status;
};

int open_descriptors()
{
    int n = 0;
    // The iterator's own descriptor is counted as well, but equally in each call, so two counts
    // can be compared.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(StopHook, EveryStopComesBackWithNoFileOpen)
{
    const fs::path dir = fs::temp_directory_path() / ("byte2int_hook_" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    // The explicit length 5 keeps the zero bytes, since a plain literal would end at the first
    // one.
    std::ofstream("in.raw", std::ios::binary) << std::string("\x80\x00\x81\x00\x7f", 5);

    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;  // returned, or 100 + the status of a stop
    };
    const Case cases[] = {
        {"converted", {"in.raw", "out.int"}, 0},
        {"no input", {"missing.raw", "out.int"}, 101},
        {"input a folder", {"folder", "out.int"}, 101},
        {"output the input", {"in.raw", "in.raw"}, 101},
        {"output a folder", {"in.raw", "folder"}, 101},
        {"end of input at the prompt", {"in.raw"}, 101},
        {"too many arguments", {"a", "b", "c"}, 2},
    };
    const int before = open_descriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<char*> argv;
        // A copy, because argv needs writable characters; it has to outlive the run, as argv
        // points into its strings.
        std::vector<std::string> args = c.args;
        for (std::string& a : args) argv.push_back(a.data());
        std::FILE* in = std::fopen("/dev/null", "rb");
        std::FILE* out = std::fopen("/dev/null", "wb");
        Console con{in, out, false, false, [](int status) { throw Stopped{status}; }};
        int status = -1;
        ::testing::internal::CaptureStderr();
        try {
            status = run_converter(con, argv);
        } catch (const Stopped& s) {
            // Adding 100 keeps a stop apart from a return: a stop with status 1 gives 101, a
            // returned 2 stays 2.
            status = 100 + s.status;
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        std::fclose(in);
        std::fclose(out);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(said.empty(), c.status == 0) << said;
        EXPECT_EQ(open_descriptors(), before);
    }
    // The converted case runs first, so this also shows that the later stops naming out.int left
    // its size alone.
    EXPECT_EQ(fs::file_size("out.int"), 4u);
    // Steps out of the scratch folder before it is deleted.
    fs::current_path(old);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace byte2int
