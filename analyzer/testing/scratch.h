// Files of a test: a fresh folder of its own, removed afterwards, and
// small files written to or read from the test run's temporary folder.
#pragma once

#include <filesystem>
#include <string>

namespace tarvo::tst {

// Whether a Scratch folder becomes the current folder while it lives.
enum class Cwd { stay, enter };

// A fresh empty folder <temp>/<tag>_<pid>_<test name>, unique to the
// running test and process; with Cwd::enter it is the current folder
// until the Scratch goes, and the folder current before is restored.
// While it lives it is also HOME and XDG_CONFIG_HOME, so that the
// developer's own configuration (a tarvo.ini) never takes part; the old
// values come back with the rest. Removed with all it holds on
// destruction. Make it a member of the
// fixture (the test's name is known from its construction on) or a
// local of the test body.
class Scratch {
public:
    explicit Scratch(const std::string& tag, Cwd cwd = Cwd::stay);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& path() const { return dir; }
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }

private:
    std::filesystem::path dir;
    std::filesystem::path old;  // empty unless entered
    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    Saved env[2] = {{"HOME", false, ""}, {"XDG_CONFIG_HOME", false, ""}};
};

// The whole content of a file; empty when it cannot be read.
std::string slurp(const std::filesystem::path& path);

// Writes text to the file `name`, prefixed with the process id, in the
// test run's temporary folder (GoogleTest's TempDir) and returns its path.
// The file is removed when the test program ends.
std::string tempfile(const std::string& name, const std::string& text);

}  // namespace tarvo::tst
