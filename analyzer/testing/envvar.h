// An environment variable set (or unset) for the life of the object, and
// put back as it was afterwards.
#pragma once

#include <cstdlib>
#include <string>

namespace tarvo::tst {

struct Envvar {
    const char* name;
    std::string old;
    bool had;
    // value nullptr: the variable is unset meanwhile.
    Envvar(const char* n, const char* value) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had) old = o;
        if (value) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~Envvar() {
        if (had) setenv(name, old.c_str(), 1);
        else unsetenv(name);
    }
    Envvar(const Envvar&) = delete;
    Envvar& operator=(const Envvar&) = delete;
};

}  // namespace tarvo::tst
