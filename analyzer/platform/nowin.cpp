// openwin for a build without the window presenter.
#include "platform/presenter.h"

namespace tarvo {

std::unique_ptr<Presenter> openwin(std::string& error) {
    error = "this build has no window; run with TARVO_VIDEO=none";
    return nullptr;
}

}  // namespace tarvo
