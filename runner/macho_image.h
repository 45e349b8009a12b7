// A Mach-O bundle mapped into this Linux process, as a Mac dynamic linker
// would map it with everything bound at load: segments on fresh pages,
// rebase and bind information applied (lazy binds included, at once), page
// protections as the segments ask, and the exports read from the export
// trie. Anything the loader does not know is an error with a message, never
// a guess.
#ifndef BOXLERP_MACHO_IMAGE_H
#define BOXLERP_MACHO_IMAGE_H

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "macho_unwind.h"

// What the bundle may link against: the libraries by install name, and the
// address of each symbol they provide (null when the library lacks it).
struct MachoHost {
    std::function<bool(const std::string &installName)> knowsLibrary;
    std::function<void *(const std::string &installName, const std::string &symbol)> resolve;
};

struct MachoBundle {
    std::vector<std::string> libraries;          // LC_LOAD_DYLIB install names, in order
    std::map<std::string, void *> exports;       // Mach-O symbol name to address
    std::vector<std::pair<uintptr_t, uintptr_t>> code;  // executable address ranges
    int rebases = 0;
    int binds = 0;      // non-lazy
    int lazyBinds = 0;  // bound at load all the same
    MachoUnwindImage unwind;  // the mapping and its unwind information

    bool isCode(const void *address) const;
};

// Maps the bundle at path, which must be for this process's architecture.
// The mapping stays for the life of the process.
bool loadMachoBundle(const std::string &path, const MachoHost &host, MachoBundle *bundle,
                     std::string *error);

#endif
