// A built program of the project run headless, as a user's script would
// run it, in a folder of the test's own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarvo::tst {

// Runs `program` in folder dir with TARVO_VIDEO=none, TARVO_FRAMES=frames
// and the input script dir/script.txt holding `script`; standard input is
// `input` (from dir/in.txt; empty when none is given), standard output and
// error go to dir/out.txt and dir/err.txt. `env` (more VAR=value words)
// goes before the program, `args` after it; both are shell words as
// given. The exit status, or 128 + the signal that ended the program.
int hlrun(const std::filesystem::path& dir, const std::string& program, const std::string& script, long frames,
          const std::string& args = "", const std::string& env = "", const std::string& input = "");

// Starts `count` runs of `program` at once, as hlrun does, all in folder
// dir with the one script dir/script.txt; run i (from 1) writes
// dir/out<i>.txt and dir/err<i>.txt. Waits for all of them and returns
// their exit statuses in order (as hlrun's; -1 for a run that could not
// be started).
std::vector<int> hlrunall(const std::filesystem::path& dir, const std::string& program, const std::string& script,
                          long frames, int count);

}  // namespace tarvo::tst
