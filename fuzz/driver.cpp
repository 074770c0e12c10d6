// The corpus driver: a plain main for the fuzz targets where libFuzzer is
// not linked (the g++ builds and CTest). Each argument is a file or a
// folder of files (not descended into); every file is one input, given
// to LLVMFuzzerTestOneInput in name order. A fault aborts the process with
// the input's name on standard error; a folder without inputs fails.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = fs::absolute(argv[i]);
        if (fs::is_directory(arg)) {
            for (const auto& e : fs::directory_iterator(arg))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            inputs.push_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER-OR-FILE...: no inputs found\n", argv[0]);
        return 2;
    }
    for (const fs::path& p : inputs) {
        std::fprintf(stderr, "input %s\n", p.string().c_str());
        const std::vector<uint8_t> data = slurp(p);
        // A copy of exactly its size, so that a sanitizer sees a read past its end.
        std::vector<uint8_t> exact(data);
        LLVMFuzzerTestOneInput(exact.data(), exact.size());
    }
    std::printf("%zu inputs run without a fault\n", inputs.size());
    return 0;
}
