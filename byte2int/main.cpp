// byte2int [input [output]]: converts a recording of 8-bit offset-binary
// samples into a file of signed 16-bit little-endian samples. A missing
// file name is asked for at the console: the input as unit 2, the output
// as unit 3.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <unistd.h>

#include "console.h"
#include "convert.h"
#include "files.h"

using namespace byte2int;

namespace {

std::string reason(int err) { return std::strerror(err); }

std::string take_or_stop(Console& con, int unit, const char* role, std::span<char* const> args, std::size_t& next)
{
    std::string name;
    const Ask a = take_name(con, unit, args, next, name);
    const std::string what = std::string(role) + " file name";
    const std::string which = "(UNIT " + std::to_string(unit) + ")";
    if (a == Ask::malformed)
        stop(con, "cannot use the " + what + " " + quoted(name) + " " + which + ": it holds a NUL byte");
    if (a != Ask::name)
        stop(con, "cannot read the " + what + " " + which + ": " +
                      (a == Ask::end_of_input ? "end of input" : reason(errno)));
    return name;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!open_standard()) {
        std::fprintf(stderr, "byte2int: cannot open \"/dev/null\" for a closed console descriptor: %s\n",
                     std::strerror(errno));
        return 1;
    }
    Console con{stdin, stdout, ::isatty(STDIN_FILENO) == 1};
    if (argc > 3) {
        std::fprintf(stderr, "byte2int: too many arguments; usage: byte2int [input-file [output-file]]\n");
        return 2;
    }
    const std::span<char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
    std::size_t next = 0;

    const std::string in_name = take_or_stop(con, input_unit, "input", args, next);
    const int in = open_input(in_name);
    if (in < 0)
        stop(con, "cannot open input file " + quoted(in_name) + ": " + reason(errno));
    if (const int err = input_fault(in); err != 0)
        stop(con, "cannot read input file " + quoted(in_name) + ": " + reason(err));

    const std::string out_name = take_or_stop(con, output_unit, "output", args, next);
    if (same_file(in, out_name))
        stop(con, "output file " + quoted(out_name) + " is the input file; nothing converted");
    // The first buffer is read before the output is created, so that an
    // input that cannot be read leaves an existing output as it was.
    static Buffers buf;
    const ReadFn rd = fd_reader(in);
    const Filled first = read_full(rd, buf.in, buffer_bytes);
    if (first.err != 0)
        stop(con, "cannot read input file " + quoted(in_name) + ": " + reason(first.err));
    const int out = create_output(out_name);
    if (out < 0)
        stop(con, "cannot create output file " + quoted(out_name) + ": " + reason(errno));

    const Outcome o = convert(buf, first, rd, fd_writer(out));
    if (o.fault == Fault::read)
        stop(con, "cannot read input file " + quoted(in_name) + ": " + reason(o.err));
    if (o.fault == Fault::write)
        stop(con, "cannot write output file " + quoted(out_name) + ": " + reason(o.err));

    ::close(in);
    if (::close(out) != 0)
        stop(con, "cannot close output file " + quoted(out_name) + ": " + reason(errno));
    end_line(con);
    return 0;
}
