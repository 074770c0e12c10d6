// The analyzer program: the emulated PC is configured from the
// environment, the command tail kept, and the main loop run to its end.
// Closed standard descriptors are opened on /dev/null before anything else.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/loop.h"
#include "platform/pc.h"

namespace {

void usage() {
    std::printf(
        "usage: tarvo [options]\n"
        "\n"
        "Real-time audio spectrum analyzer. Started without options it shows\n"
        "the live spectrum of its built-in demo signal; keys and right-button\n"
        "clicks on the status panel change the settings, \"?\" shows the help,\n"
        "\"e\" or F10 ends it.\n"
        "\n"
        "Options (anywhere on the line, also run together; after tarvo.ini):\n"
        "  -dc                 CGA screen\n"
        "  -wr, -wh, -wb       rectangular, Hamming or Blackman window\n"
        "  -sd, -s3, -su       demo signal, A/D board, user driver\n"
        "  -sfNAME             integer sample file (or 16-bit WAVE file) NAME\n"
        "  -sgNAME             real data file NAME, such as firdesign's r.dat\n"
        "  -srRATE             sample rate in samples/s (1..1000000)\n"
        "\n%s",
        tarvo::pchelp());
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
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage();
        return 0;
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
    if (status == 0 && tarvo::pcfail(*pc)) status = 1;  // a snapshot was not written
    tarvo::pcclose(pc);
    return status;
}
