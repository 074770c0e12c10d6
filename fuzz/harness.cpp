/*
 * Turns input bytes into files and streams, and a failure into a message and an abort. The current
 * folder is state shared by the whole process: scratch enters it, put writes relative to it, and
 * unmake leaves it before deleting it.
 */
#include "harness.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace fz {

namespace fs = std::filesystem;

void stopped(int status) { throw Stop{status}; }

namespace {

// Empty until the folder exists, which is how scratch and unmake tell whether it was made.
fs::path made;

void unmake() {
    // Errors go into ec, since an exception leaving an atexit handler would call std::terminate.
    std::error_code ec;
    if (made.empty()) return;
    fs::current_path(made.parent_path(), ec);
    fs::remove_all(made, ec);
}

}  // namespace

const fs::path& scratch() {
    if (!made.empty()) return made;
    std::string tmpl = (fs::temp_directory_path() / "tarvo_fuzz_XXXXXX").string();
    // mkdtemp writes the real name over the X's in tmpl, so it needs a writable buffer.
    if (::mkdtemp(tmpl.data()) == nullptr) fault("cannot make the scratch folder " + tmpl);
    made = tmpl;
    fs::current_path(made);
    ::setenv("HOME", made.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", made.c_str(), 1);
    std::atexit(unmake);
    return made;
}

void put(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!f) fault("cannot write " + name + " in the scratch folder");
}

void put(const std::string& name, const std::string& text) {
    put(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

Stream::Stream(const uint8_t* data, size_t size) : copy(reinterpret_cast<const char*>(data), size) {
    // fmemopen wants a buffer of one byte at least; an empty stream is
    // one whose size is 0 within it.
    if (copy.empty()) {
        copy.push_back('\0');
        f = ::fmemopen(copy.data(), 1, "rb");
        if (f != nullptr) std::fgetc(f);  // at its end: the next read is EOF
    } else {
        f = ::fmemopen(copy.data(), copy.size(), "rb");
    }
    if (f == nullptr) fault("fmemopen failed");
}

// Runs before copy is destroyed, so the buffer outlives the stream reading it.
Stream::~Stream() { std::fclose(f); }

std::FILE* sink() {
    static std::FILE* f = std::fopen("/dev/null", "wb");
    if (f == nullptr) fault("cannot open /dev/null");
    return f;
}

void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fz
