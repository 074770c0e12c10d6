#include "testing/run.h"

#include <cstdlib>
#include <fstream>

#include <sys/wait.h>

namespace tarvo::tst {

int hlrun(const std::filesystem::path& dir, const std::string& program, const std::string& script, long frames,
          const std::string& args, const std::string& env, const std::string& input) {
    {
        std::ofstream s(dir / "script.txt");
        s << script;
    }
    {
        std::ofstream in(dir / "in.txt");
        in << input;
    }
    const std::string cmd = "cd '" + dir.string() + "' && TARVO_VIDEO=none TARVO_SCRIPT=script.txt TARVO_FRAMES=" +
                            std::to_string(frames) + " " + env + " '" + program + "' " + args +
                            " <in.txt >out.txt 2>err.txt";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace tarvo::tst
