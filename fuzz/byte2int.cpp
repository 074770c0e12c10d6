// The converter's whole run on arbitrary bytes as its input file
// "in.bin": the output "out.int" in the scratch folder is each byte pair's
// sample, the last odd byte dropped. The first byte picks how the names
// come: both as arguments, or the output's at the console prompt.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console.h"
#include "convert.h"
#include "harness.h"
#include "program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::scratch();
    fz::put("in.bin", data, size);
    char in_name[] = "in.bin";
    char out_name[] = "out.int";
    char* both[] = {in_name, out_name};
    const bool prompt = size > 0 && (data[0] & 1) != 0;
    fz::Stream reply("out.int\n");
    byte2int::Console con{reply.get(), fz::sink(), false, false, fz::stopped};
    try {
        const int status = byte2int::run_converter(con, std::span<char* const>(both, prompt ? 1 : 2));
        fz::check(status == 0, "a conversion that does not end with status 0");
    } catch (const fz::Stop& s) {
        fz::fault("a run-time stop on a readable input (status " + std::to_string(s.status) + ")");
    }
    std::ifstream f("out.int", std::ios::binary);
    const std::vector<uint8_t> out{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    fz::check(out.size() == size / 2 * 2, "the output is not one sample per byte pair");
    for (size_t i = 0; i + 1 < size; i += 2) {
        const auto s = static_cast<uint16_t>(byte2int::sample_of(data[i]));
        if (out[i] != (s & 0xFF) || out[i + 1] != s >> 8) fz::fault("a sample not of its byte pair");
    }
    return 0;
}
