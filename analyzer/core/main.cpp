// The analyzer program: its own arguments (--help, -h, --version,
// --list-devices) looked at, the emulated PC configured from the environment, the command tail
// kept, and the main loop run to its end.
// Closed standard descriptors are opened on /dev/null before anything else.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/loop.h"
#include "core/settings.h"
#include "platform/pc.h"

namespace {

// The one line that ends a refused command line, on standard error.
constexpr const char* usagel = "usage: tarvo [options]; tarvo --help lists them\n";

void usage() {
    std::printf(
        "usage: tarvo [options]\n"
        "       tarvo --help | -h   this text\n"
        "       tarvo --version     the version the title line shows\n"
        "       tarvo --list-devices  the audio inputs for TARVO_BOARD=capture:N\n"
        "\n"
        "Real-time audio spectrum analyzer. Started without options it shows\n"
        "the live spectrum of its built-in demo signal.\n"
        "\n"
        "Options (anywhere on the line, also run together; after tarvo.ini):\n"
        "  -dc                 CGA screen\n"
        "  -wr, -wh, -wb       rectangular, Hamming or Blackman window\n"
        "  -sd, -s3, -su       demo signal, A/D board, user driver\n"
        "  -sfNAME             integer sample file (or 16-bit WAVE file) NAME\n"
        "  -sgNAME             real data file NAME, such as firdesign's r.dat\n"
        "  -srRATE             sample rate, 1..1000000 samples/s (96..80000: board)\n"
        "Other text is ignored; an argument that starts with \"--\" and is not\n"
        "--help, --version or --list-devices is refused (status 2), as is\n"
        "--help, -h, --version or --list-devices with other arguments.\n"
        "\n"
        "Commands, one key a frame (all but the dump also by a right-button\n"
        "click on their row of the status panel):\n"
        "  s  source dialogue    f  function          r  resolution\n"
        "  w  window             a  averaging         h  max hold\n"
        "  g  graticule          ?  online help       *  screen dump (PrtSc)\n"
        "  e or F10  exit\n"
        "\n%s",
        tarvo::pchelp());
}

enum class Args { run, help, version, list, refused };

// The arguments of the program itself, which stand alone on the line; the
// analyzer's own options start with a single "-" and are found anywhere in
// the command tail, so that "--" never begins one of them.
Args args(int argc, char** argv) {
    const char* alone = nullptr;  // --help, -h, --version or --list-devices
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0 || std::strcmp(a, "--version") == 0 ||
            std::strcmp(a, "--list-devices") == 0) {
            if (alone == nullptr) alone = a;
        } else if (std::strncmp(a, "--", 2) == 0) {
            std::fprintf(stderr, "tarvo: unknown option \"%s\"\n%s", a, usagel);
            return Args::refused;
        }
    }
    if (alone == nullptr) return Args::run;
    if (argc > 2) {
        std::fprintf(stderr, "tarvo: %s takes no other arguments\n%s", alone, usagel);
        return Args::refused;
    }
    if (std::strcmp(alone, "--version") == 0) return Args::version;
    return std::strcmp(alone, "--list-devices") == 0 ? Args::list : Args::help;
}

// The arguments as DOS passes a command tail: each after one blank.
std::string tail(int argc, char** argv) {
    std::string t;
    for (int i = 1; i < argc; ++i) {
        t += ' ';
        t += argv[i];
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    tarvo::pcfds();
    switch (args(argc, argv)) {
    case Args::help: usage(); return 0;
    case Args::version: std::printf("tarvo %s\n", tarvo::version); return 0;
    case Args::list: {
        std::string text, error;
        if (!tarvo::pclist(text, error)) {
            std::fprintf(stderr, "tarvo: --list-devices: %s\n", error.c_str());
            return 1;
        }
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    case Args::refused: return 2;
    case Args::run: break;
    }
    tarvo::PcConfig cfg;
    std::string error;
    if (!tarvo::pccfg(cfg, error)) {
        std::fprintf(stderr, "tarvo: %s\n", error.c_str());
        return 2;
    }
    cfg.cmdtail = tail(argc, argv);
    tarvo::Pc* pc = tarvo::pcopen(cfg, error);
    if (pc == nullptr) {
        std::fprintf(stderr, "tarvo: %s\n", error.c_str());
        return 1;
    }
    // Fixed-size state, allocated once for the whole run.
    auto a = std::make_unique<tarvo::Analyzer>();
    tarvo::anlnew(*a, *pc, cfg.cmdtail.c_str());
    int status = tarvo::run(*a);
    if (status == 0) status = tarvo::pcstat(*pc);  // the hang guard, a snapshot or a dump that failed
    tarvo::pcclose(pc);
    return status;
}
