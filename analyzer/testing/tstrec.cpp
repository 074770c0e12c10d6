#include <dlfcn.h>

#include "testing/tstdrv.h"

namespace tarvo::tst {

TstDrv* tstrec(const std::string& path) {
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr) return nullptr;
    auto* rec = static_cast<TstDrv*>(::dlsym(lib, "tstdrv"));
    ::dlclose(lib);  // the loader's own reference keeps it loaded
    return rec;
}

}  // namespace tarvo::tst
