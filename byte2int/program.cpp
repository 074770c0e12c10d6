/*
 * Checks the arguments, opens the input and then the output, and lets convert move the samples
 * between them. Argument faults return status 2 before a file is touched; later failures go to
 * stop, and the code after each such call relies on stop not coming back. The input is checked and
 * its first buffer read before the output is created, because creating it empties an existing
 * file. Both descriptors sit in Owned until they are closed at the end.
 */
#include "program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "convert.h"
#include "files.h"
#include "tarvover.h"

namespace byte2int {

namespace {

std::string reason(int err) { return std::strerror(err); }

constexpr const char* usage_line = "usage: byte2int [input-file [output-file]]; byte2int --help tells more\n";

constexpr const char* usage_text =
    "usage: byte2int [input-file [output-file]]\n"
    "       byte2int --help      this text\n"
    "       byte2int --version   the version\n"
    "\n"
    "Converts a recording of 8-bit offset-binary samples (byte 128 is the zero\n"
    "line) into a file of signed 16-bit little-endian samples for tarvo -sfNAME.\n"
    "Each byte pair gives one sample, (first byte - 128) x 32; the second byte\n"
    "of a pair is not used, a last byte without a partner is dropped. A file\n"
    "name not given is asked for: UNIT 2 is the input, UNIT 3 the output.\n"
    "\n"
    "Status 0 when converted, 1 when a file cannot be opened, read or written\n"
    "or the console input ends, 2 for arguments it does not take.\n";

// Turns each outcome of take_name other than a usable name into a stop. next is shared by both
// calls: with the single argument in.raw, the call for the input uses it up, and the call for the
// output finds none left and prompts.
std::string take_or_stop(Console& con, int unit, const char* role, std::span<char* const> args, std::size_t& next)
{
    std::string name;
    const Ask a = take_name(con, unit, args, next, name);
    const std::string what = std::string(role) + " file name";
    const std::string which = "(UNIT " + std::to_string(unit) + ")";
    // A malformed reply comes back in name, so the message can show it; quoted writes its NUL byte
    // as \x00.
    if (a == Ask::malformed)
        stop(con, "cannot use the " + what + " " + quoted(name) + " " + which + ": it holds a NUL byte");
    if (a != Ask::name)
        stop(con, "cannot read the " + what + " " + which + ": " +
                      (a == Ask::end_of_input ? "end of input" : reason(errno)));
    return name;
}

// A descriptor that is closed when the run leaves without having closed
// it: only through a harness's stop hook, which throws (a stop in the
// program ends the process, which closes it).
struct Owned {
    int fd = -1;
    ~Owned()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

}  // namespace

int run_converter(Console& con, std::span<char* const> args)
{
    // The program's own arguments start with "--" and stand alone; a file
    // whose name starts so is given as ./--name.
    for (const char* a : args) {
        const std::string_view arg = a;
        if (!arg.starts_with("--"))
            continue;
        if (arg != "--help" && arg != "--version") {
            std::fprintf(stderr, "byte2int: unknown option %s\n%s", quoted(arg).c_str(), usage_line);
            return 2;
        }
        // The whole count is tested, so the option is refused both before and after a file name.
        if (args.size() > 1) {
            std::fprintf(stderr, "byte2int: %s takes no other arguments\n%s", a, usage_line);
            return 2;
        }
        if (arg == "--version")
            std::fprintf(con.out, "byte2int %s\n", TARVO_VERSION);
        else
            std::fprintf(con.out, "%s", usage_text);
        std::fflush(con.out);
        return 0;
    }
    if (args.size() > 2) {
        std::fprintf(stderr, "byte2int: too many arguments; usage: byte2int [input-file [output-file]]\n");
        return 2;
    }
    std::size_t next = 0;

    const std::string in_name = take_or_stop(con, input_unit, "input", args, next);
    Owned in{open_input(in_name)};
    if (in.fd < 0)
        stop(con, "cannot open input file " + quoted(in_name) + ": " + reason(errno));
    if (const int err = input_fault(in.fd); err != 0)
        stop(con, "cannot read input file " + quoted(in_name) + ": " + reason(err));

    const std::string out_name = take_or_stop(con, output_unit, "output", args, next);
    if (same_file(in.fd, out_name))
        stop(con, "output file " + quoted(out_name) + " is the input file; nothing converted");
    // The first buffer is read before the output is created, so that an
    // input that cannot be read leaves an existing output as it was.
    static Buffers buf;
    const ReadFn rd = fd_reader(in.fd);
    const Filled first = read_full(rd, buf.in, buffer_bytes);
    if (first.err != 0)
        stop(con, "cannot read input file " + quoted(in_name) + ": " + reason(first.err));
    Owned out{create_output(out_name)};
    if (out.fd < 0)
        stop(con, "cannot create output file " + quoted(out_name) + ": " + reason(errno));

    // The bytes already in buf reach convert through first. Without it the start of the input
    // would be lost, since a pipe cannot be read a second time.
    const Outcome o = convert(buf, first, rd, fd_writer(out.fd));
    if (o.fault == Fault::read)
        stop(con, "cannot read input file " + quoted(in_name) + ": " + reason(o.err));
    if (o.fault == Fault::write)
        stop(con, "cannot write output file " + quoted(out_name) + ": " + reason(o.err));

    ::close(in.release());
    // release empties the owner before close runs, so the destructor cannot close the same number
    // again. The result matters for the output because some file systems report a failed write
    // only at close.
    if (::close(out.release()) != 0)
        stop(con, "cannot close output file " + quoted(out_name) + ": " + reason(errno));
    end_line(con);
    return 0;
}

}  // namespace byte2int
