#include "testing/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace tarvo::tst {

namespace fs = std::filesystem;

namespace {

// The running test's name as one path component: a parameterised test's
// "Name/3" becomes "Name_3".
std::string testname() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? info->name() : "none";
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// The files tempfile() wrote, removed when the test program ends, so that
// runs leave nothing behind in the temporary folder; only by the process
// that wrote them, not by a death test's child that exits through
// std::exit while its parent still needs them.
struct Written {
    pid_t owner = ::getpid();
    std::vector<std::string> paths;
    ~Written() {
        if (::getpid() != owner) return;
        for (const std::string& p : paths) std::remove(p.c_str());
    }
};

Written& written() {
    static Written w;
    return w;
}

}  // namespace

Scratch::Scratch(const std::string& tag, Cwd cwd) {
    dir = fs::temp_directory_path() / (tag + "_" + std::to_string(::getpid()) + "_" + testname());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (Saved& e : env) {
        const char* v = std::getenv(e.name);
        e.set = v != nullptr;
        e.value = v != nullptr ? v : "";
        ::setenv(e.name, dir.c_str(), 1);
    }
    if (cwd == Cwd::enter) {
        old = fs::current_path();
        fs::current_path(dir);
    }
}

Scratch::~Scratch() {
    for (const Saved& e : env) {
        if (e.set)
            ::setenv(e.name, e.value.c_str(), 1);
        else
            ::unsetenv(e.name);
    }
    std::error_code ec;
    if (!old.empty()) {
        fs::current_path(old, ec);
        if (ec) ADD_FAILURE() << "cannot return to " << old << ": " << ec.message();
    }
    fs::remove_all(dir, ec);
    if (ec) ADD_FAILURE() << "cannot remove " << dir << ": " << ec.message();
}

std::string slurp(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string tempfile(const std::string& name, const std::string& text) {
    // The process id keeps apart tests that run at once and give the same
    // name (the same test name in two suites, say).
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
    std::ofstream(path) << text;
    Written& w = written();
    if (std::find(w.paths.begin(), w.paths.end(), path) == w.paths.end()) w.paths.push_back(path);
    return path;
}

}  // namespace tarvo::tst
