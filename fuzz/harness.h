// What every fuzz target shares: the entry point libFuzzer calls, the
// stop that comes back to the harness, the scratch folder the target
// works in, and input bytes as a file or as a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fz {

// Thrown by stopped, the programs' stop hook in a harness: the run-time
// stop, the colour clash or the hang guard that would have ended the
// process with status.
struct Stop {
    int status;
};
[[noreturn]] void stopped(int status);

// A fresh folder of this process, made and entered at the first call,
// also HOME and XDG_CONFIG_HOME so that no configuration of the machine's
// user takes part; removed with all it holds when the process ends.
const std::filesystem::path& scratch();

// Writes bytes as the file `name` in the current folder, replacing it.
void put(const std::string& name, const uint8_t* data, size_t size);
void put(const std::string& name, const std::string& text);

// Bytes as a stream to read from, closed with its owner; an empty one
// reads as the end of input at once.
class Stream {
public:
    Stream(const uint8_t* data, size_t size);
    explicit Stream(const std::string& text)
        : Stream(reinterpret_cast<const uint8_t*>(text.data()), text.size()) {}
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    std::FILE* get() const { return f; }

private:
    std::string copy;  // fmemopen reads from here
    std::FILE* f = nullptr;
};

// A stream that takes and drops whatever is written to it (/dev/null),
// for a console nobody reads; open for the life of the process.
std::FILE* sink();

// A broken property of the code under test: the message on standard
// error, then abort, which libFuzzer and the corpus driver report as a
// crash with the input that caused it.
[[noreturn]] void fault(const std::string& what);
inline void check(bool ok, const char* what) {
    if (!ok) fault(what);
}

}  // namespace fz
