/*
 * Runs a program through the shell, with its script and output as files in one folder, and turns
 * the way it ended into a single number. hlrun blocks on one run; hlrunall spawns several shells,
 * then collects them in order. Both write the script before anything starts.
 */
#include "testing/run.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// hlrunall sets no HOME, so its runs inherit this process's, such as the folder a Scratch put
// there.
extern char** environ;

namespace tarvo::tst {

namespace {

void putscript(const std::filesystem::path& dir, const std::string& script) {
    std::ofstream s(dir / "script.txt");
    s << script;
}

// Death by signal 11 gives 139. A shell reports its own child's death as a normal exit with that
// same number, so both cases agree.
int status(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st); }

}  // namespace

int hlrun(const std::filesystem::path& dir, const std::string& program, const std::string& script, long frames,
          const std::string& args, const std::string& env, const std::string& input) {
    putscript(dir, script);
    {
        // The block ends the stream's life, which flushes in.txt before the shell opens it.
        std::ofstream in(dir / "in.txt");
        in << input;
    }
    // The folder is also the user's home and configuration folder, so that
    // no file of the developer's own (a tarvo.ini there) takes part.
    const std::string cmd = "cd '" + dir.string() + "' && HOME='" + dir.string() + "' XDG_CONFIG_HOME='" +
                            dir.string() + "' TARVO_VIDEO=none TARVO_SCRIPT=script.txt TARVO_FRAMES=" +
                            std::to_string(frames) + " " + env + " '" + program + "' " + args +
                            " <in.txt >out.txt 2>err.txt";
    return status(std::system(cmd.c_str()));
}

std::vector<int> hlrunall(const std::filesystem::path& dir, const std::string& program, const std::string& script,
                          long frames, int count) {
    putscript(dir, script);
    // A gate: each shell waits for the end of a pipe that is closed only
    // once all of them have been started, so that the programs start together.
    int gate[2];
    if (::pipe(gate) != 0) return std::vector<int>(static_cast<size_t>(count), -1);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, gate[0], 3);
    posix_spawn_file_actions_addclose(&fa, gate[0]);
    posix_spawn_file_actions_addclose(&fa, gate[1]);
    std::vector<pid_t> pids(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        // The last exec puts the program in the shell's place, so the pid waited for is the
        // program's own and a fatal signal shows up in status() directly.
        std::string cmd = "read _ <&3; exec 3<&-; cd '" + dir.string() +
                          "' && TARVO_VIDEO=none TARVO_SCRIPT=script.txt TARVO_FRAMES=" + std::to_string(frames) +
                          " exec '" + program + "' </dev/null >out" + n + ".txt 2>err" + n + ".txt";
        char sh[] = "/bin/sh", dc[] = "-c";
        char* argv[] = {sh, dc, cmd.data(), nullptr};
        // After a failed spawn the pid is unspecified; -1 makes the wait loop skip this run.
        if (posix_spawn(&pids[static_cast<size_t>(i)], sh, &fa, nullptr, argv, environ) != 0)
            pids[static_cast<size_t>(i)] = -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    ::close(gate[0]);
    ::close(gate[1]);
    std::vector<int> st(static_cast<size_t>(count), -1);
    for (size_t i = 0; i < pids.size(); ++i) {
        if (pids[i] < 0) continue;
        int w = 0;
        while (waitpid(pids[i], &w, 0) < 0 && errno == EINTR) {
        }
        st[i] = status(w);
    }
    return st;
}

}  // namespace tarvo::tst
