// Shared-object plug-ins: loading a user-supplied driver and finding its
// entry bytes and functions (the interface of drivers/tarvodrv.h).
#pragma once

#include <cstdint>
#include <string>

#include "tarvodrv.h"

namespace tarvo {

struct Plugin {
    void* lib = nullptr;               // the loaded shared object; null: none
    bool first = false;                // this load ran tarvo_load, and runs tarvo_unload
    tarvo_driver_fn* call = nullptr;   // the software interrupt
    tarvo_unload_fn* unload = nullptr; // may be null
    uint8_t entry[7] = {};             // the handler's first bytes
};

// Loads the plug-in at path: a path with a "/" as it stands, a bare name
// from the current folder, else from the folder of the running program,
// else from the installed drivers' folder (lib/tarvo/drivers, found from
// the program's folder first, then at the installed prefix).
// The first load of a shared object runs its tarvo_load; one that is
// loaded already (the same plug-in at a second vector) is shared. False
// with the reason in why, and p left empty, when it is not a regular file
// (a FIFO, a device, a folder: never handed to the loader), cannot be
// loaded, is no driver or declines.
bool plgopen(const std::string& path, Plugin& p, std::string& why);

// Runs tarvo_unload on the first load; call for every loaded plug-in
// before any plgclose, since the shared loads go with the first.
void plgend(Plugin& p);
// Unloads p and empties it.
void plgclose(Plugin& p);

}  // namespace tarvo
