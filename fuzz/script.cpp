// The headless input script: arbitrary bytes as its text. Parsed, the
// steps are in frame order within their ranges; refused, the message
// names the script and its line, and no step is kept.
#include <string>
#include <string_view>

#include "harness.h"
#include "platform/input/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tarvo::Script s;
    std::string error;
    if (tarvo::scriptparse(text, "fuzz", s, error)) {
        long last = 1;
        for (const tarvo::Step& st : s.steps) {
            fz::check(st.frame >= last, "steps out of frame order");
            last = st.frame;
            fz::check(st.x >= 0 && st.x <= 639 && st.y >= 0 && st.y <= 349, "a point off the screen");
            fz::check(st.button == 0 || st.button == 1, "a button other than left or right");
        }
    } else {
        fz::check(error.rfind("fuzz line ", 0) == 0, "a refusal that does not name the script's line");
        fz::check(error.find('\n') == std::string::npos, "a refusal of more than one line");
        fz::check(s.steps.empty(), "steps kept from a refused script");
    }
    return 0;
}
