// Draw numbers of the screen image's rows.
#include "platform/video/screen.h"

namespace tarvo {

uint64_t nextdraw() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace tarvo
