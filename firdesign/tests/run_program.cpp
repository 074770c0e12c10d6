/*
 * Forks a child whose standard streams are files in a scratch directory, waits for it to end, then
 * reads those files into an Outcome. With files instead of pipes, the child cannot block on a full
 * pipe while the parent waits. Reading is binary, so CR LF ends survive for crlf_lines to split
 * on.
 */
#include "run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace firtest {

std::string read_file(const std::string& path, bool* exists)
{
    std::ifstream in(path, std::ios::binary);
    // Taken before reading, so an empty file still counts as existing.
    if (exists) *exists = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> crlf_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // For "a\r\nb\r\n" start goes 0, 3, 6 and the loop ends, with no empty last line; empty text
    // gives no lines.
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) throw std::runtime_error("line without CR LF: " + text.substr(start));
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

Outcome run_firdesign(const std::string& input, const std::function<void(const std::string&)>& prepare,
                      const std::vector<int>& closed, const std::vector<std::string>& args)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "firdesign_test_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const std::string dir = pattern;
    {
        // The block's end closes the stream, so the input is in the file before prepare and the
        // child run.
        std::ofstream in(dir + "/stdin.txt", std::ios::binary);
        in << input;
    }
    if (prepare) prepare(dir);

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // _exit skips the exit handlers and stdio buffers copied from the parent; 126 marks failed
        // setup, 127 a failed execv.
        if (chdir(dir.c_str()) != 0) _exit(126);
        int in = open("stdin.txt", O_RDONLY);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        close(in);
        close(out);
        close(err);
        // Comes after the redirection, since dup2 would open these descriptors again.
        for (int fd : closed) close(fd);
        std::vector<char*> argv{const_cast<char*>("firdesign")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(FIRDESIGN_PROGRAM, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);

    Outcome run;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.console = read_file(dir + "/stdout.txt");
    run.errors = read_file(dir + "/stderr.txt");
    // A directory that prepare put under this name is not read and counts as absent.
    if (fs::is_regular_file(dir + "/pm.lst")) run.listing = read_file(dir + "/pm.lst", &run.listing_exists);
    if (fs::is_regular_file(dir + "/r.dat")) run.response = read_file(dir + "/r.dat", &run.response_exists);
    fs::remove_all(dir);
    return run;
}

}  // namespace firtest
