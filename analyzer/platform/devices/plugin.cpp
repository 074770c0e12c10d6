#include "platform/devices/plugin.h"

#include <cstring>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarvover.h"

namespace tarvo {

namespace {

constexpr size_t whylen = 256;  // the most of a declining plug-in's reason

// The folder of the running program, with its "/"; empty when unknown.
std::string progdir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    const std::string exe(buf, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

// The file dlopen gets: never a bare name, which it would look for in the
// library folders. A bare name is looked for in the current folder, beside
// the program (the build tree), in the drivers' folder of an installed tree
// found from the program's folder (so also under DESTDIR or an unpacked
// package), then in the drivers' folder it was built for.
std::string plgfile(const std::string& path) {
    if (path.find('/') != std::string::npos) return path;
    if (::access(path.c_str(), F_OK) == 0) return "./" + path;
    const std::string dir = progdir();
    if (!dir.empty()) {
        for (const std::string& there : {dir + path, dir + TARVO_DRVREL "/" + path}) {
            if (::access(there.c_str(), F_OK) == 0) return there;
        }
    }
    const std::string inst = TARVO_DRVDIR "/" + path;
    if (::access(inst.c_str(), F_OK) == 0) return inst;
    return "./" + path;
}

// What a file that is not a regular one is, for the message.
const char* kind(mode_t m) {
    if (S_ISFIFO(m)) return "a FIFO";
    if (S_ISDIR(m)) return "a folder";
    if (S_ISCHR(m)) return "a character device";
    if (S_ISBLK(m)) return "a block device";
    if (S_ISSOCK(m)) return "a socket";
    return "not a regular file";
}

std::string dlwhy() {
    const char* e = ::dlerror();
    return e != nullptr ? e : "unknown reason";
}

}  // namespace

bool plgopen(const std::string& path, Plugin& p, std::string& why) {
    p = Plugin{};
    const std::string file = plgfile(path);
    // Only a regular file goes to dlopen, which would wait for ever on a
    // FIFO and read a device without end. One that does not exist is left
    // to dlopen's own message.
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = std::string("is not a regular file (") + kind(st.st_mode) + ")";
        return false;
    }
    void* was = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (was != nullptr) ::dlclose(was);
    void* lib = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        why = "cannot be loaded: " + dlwhy();
        return false;
    }
    const auto* entry = static_cast<const unsigned char*>(::dlsym(lib, "tarvo_entry"));
    auto* call = reinterpret_cast<tarvo_driver_fn*>(::dlsym(lib, "tarvo_driver"));
    if (entry == nullptr || call == nullptr) {
        why = std::string("is no driver: it has no ") + (entry == nullptr ? "tarvo_entry" : "tarvo_driver");
        ::dlclose(lib);
        return false;
    }
    if (was == nullptr) {
        if (auto* load = reinterpret_cast<tarvo_load_fn*>(::dlsym(lib, "tarvo_load")); load != nullptr) {
            char reason[whylen] = {};
            if (load(reason, sizeof reason) != 0) {
                reason[whylen - 1] = '\0';
                why = std::string("declined to load: ") + (reason[0] != '\0' ? reason : "no reason given");
                ::dlclose(lib);
                return false;
            }
        }
    }
    p.lib = lib;
    p.first = was == nullptr;
    p.call = call;
    p.unload = reinterpret_cast<tarvo_unload_fn*>(::dlsym(lib, "tarvo_unload"));
    std::memcpy(p.entry, entry, sizeof p.entry);
    return true;
}

void plgend(Plugin& p) {
    if (p.lib != nullptr && p.first && p.unload != nullptr) p.unload();
    p.unload = nullptr;
}

void plgclose(Plugin& p) {
    if (p.lib != nullptr) ::dlclose(p.lib);
    p = Plugin{};
}

}  // namespace tarvo
