// capopen for a build without SDL2.
#include "platform/capture.h"

namespace tarvo {

std::unique_ptr<Capdev> capopen(const std::string& name, double hz, Ring& ring, std::string& error) {
    (void)name;
    (void)hz;
    (void)ring;
    error = "this build has no audio input";
    return nullptr;
}

}  // namespace tarvo
