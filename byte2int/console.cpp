#include "console.h"

#include <algorithm>
#include <cstdlib>

namespace byte2int {

void end_line(Console& con)
{
    if (con.mid_line) {
        std::fputc('\n', con.out);
        con.mid_line = false;
    }
    std::fflush(con.out);
}

bool blank(std::string_view name)
{
    return name.find_first_not_of(" \t") == std::string_view::npos;
}

namespace {

// Reads one line without its line end, keeping at most max_reply
// characters of it; the rest is read and dropped. A line that holds a NUL
// byte is no name whatever follows, so once max_reply characters are kept
// and one of them is a NUL, the rest is not read (an endless input of NUL
// bytes ends there). False only when the input ended or failed before any
// character of the line.
bool read_line(std::FILE* in, std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (line.size() == max_reply && line.find('\0') != std::string::npos)
            return true;
        const int c = std::fgetc(in);
        if (c == EOF)
            return any && !std::ferror(in);
        any = true;
        if (c == '\n')
            return true;
        if (line.size() < max_reply)
            line.push_back(static_cast<char>(c));
    }
}

}  // namespace

Ask ask_name(Console& con, int unit, std::string& name)
{
    std::string reply;
    for (;;) {
        end_line(con);
        std::fprintf(con.out, "File name missing or blank - please enter file name\nUNIT %d? ", unit);
        std::fflush(con.out);
        con.mid_line = true;
        if (!read_line(con.in, reply))
            return std::ferror(con.in) ? Ask::read_error : Ask::end_of_input;
        if (con.echoes)
            con.mid_line = false;
        const auto end = reply.find_last_not_of(" \t\r");
        reply.erase(end == std::string::npos ? 0 : end + 1);
        if (!blank(reply)) {
            name = reply;
            return reply.find('\0') == std::string::npos ? Ask::name : Ask::malformed;
        }
    }
}

Ask take_name(Console& con, int unit, std::span<char* const> args, std::size_t& next, std::string& name)
{
    if (next < args.size()) {
        const std::string_view arg = args[next++];
        if (!blank(arg)) {
            name = arg;
            return Ask::name;
        }
    }
    return ask_name(con, unit, name);
}

std::string quoted(std::string_view name)
{
    const std::size_t cut = std::min(name.size(), echo_length);
    std::string q = "\"";
    for (std::size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            q += hex;
        } else {
            q.push_back(static_cast<char>(c));
        }
    }
    if (cut < name.size())
        q += "...";
    q.push_back('"');
    return q;
}

void stop(Console& con, const std::string& reason)
{
    end_line(con);
    std::fprintf(stderr, "byte2int: %s\n", reason.c_str());
    std::fflush(stderr);
    if (con.stop_hook != nullptr)
        con.stop_hook(1);
    std::exit(1);
}

}  // namespace byte2int
