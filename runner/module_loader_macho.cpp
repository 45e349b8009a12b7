// Mac bundles, run on Linux: our Mach-O loader maps the bundle and binds
// its imports to the test host linked into this runner (the libmx and
// libmex operations) and to the C library (ceil and floor, which the bundle
// takes from libSystem).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "macho_image.h"
#include "module_loader.h"
#if defined(__aarch64__)
#include "macho_unwind_error_arm64.h"
#endif

namespace {

const char kLibMx[] = "@loader_path/libmx.dylib";
const char kLibMex[] = "@loader_path/libmex.dylib";
const char kLibMat[] = "@loader_path/libmat.dylib";
const char kLibSystem[] = "/usr/lib/libSystem.B.dylib";

// Every lazy pointer is bound at load, so the stub helpers that would call
// the lazy binder never run; if one did, the loader has missed a bind.
void lazyBinderReached() {
    fprintf(stderr, "boxlerp-run: the bundle called the lazy binder: a lazy bind was not applied\n");
    abort();
}

struct HostSymbol {
    const char *library;
    const char *name;  // as the bundle names it, with the Mach-O underscore
    void *address;
};

template <typename Fn>
void *address(Fn *fn) {
    return reinterpret_cast<void *>(fn);
}

// Where each library of the host-operations list lives on the Mac.
const char *const kInstallName_libmx = kLibMx;
const char *const kInstallName_libmex = kLibMex;
const char *const kInstallName_libc = kLibSystem;

// Every operation of the list, bound to the test host's (or the C
// library's) function of exactly the listed type.
const HostSymbol kHostSymbols[] = {
#if defined(__aarch64__)
    // Found before the test host's own, which they call: mxIsSparse's bool
    // as Apple's convention returns it, and for every operation an entry
    // that keeps the call site's registers for an unwind.
    {kLibMx, "_mxIsSparse", address(&boxlerp_arm64_apple_mxIsSparse)},
#define BOXLERP_HOST_OPERATION(lib, ret, name, params) \
    {kInstallName_##lib, "_" #name, address(&boxlerp_arm64_entry_##name)},
#include "hostapi/host_operations.h"
#undef BOXLERP_HOST_OPERATION
#endif
#define BOXLERP_HOST_OPERATION(lib, ret, name, params) \
    {kInstallName_##lib, "_" #name, address(static_cast<ret(*) params>(&name))},
#include "hostapi/host_operations.h"
#undef BOXLERP_HOST_OPERATION
    {kLibSystem, "dyld_stub_binder", address(&lazyBinderReached)},
};

bool knowsLibrary(const std::string &name) {
    return name == kLibMx || name == kLibMex || name == kLibMat || name == kLibSystem;
}

void *resolve(const std::string &library, const std::string &symbol) {
    for (const HostSymbol &s : kHostSymbols)
        if (library == s.library && symbol == s.name) return s.address;
    return nullptr;
}

// The 32-bit Mac convention keeps the stack 16-byte aligned at every call,
// and the bundle's code relies on it. These thunks realign on entry, so the
// call into the bundle is aligned whatever the caller kept; the empty asm
// after the call keeps the compiler from turning it into a jump, which would
// hand over the caller's alignment instead.
#if defined(__i386__)
#define BOXLERP_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define BOXLERP_REALIGN_STACK
#endif

testhost::MexFunction g_mexFunction = nullptr;
const char *(*g_mexVersion)() = nullptr;

BOXLERP_REALIGN_STACK void callMexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
    g_mexFunction(nlhs, plhs, nrhs, prhs);
    asm volatile("" ::: "memory");
}

BOXLERP_REALIGN_STACK const char *callMexVersion() {
    const char *text = g_mexVersion();
    asm volatile("" ::: "memory");
    return text;
}

}  // namespace

bool loadModule(const std::string &path, LoadedModule *module, std::string *error) {
    static MachoBundle bundle;  // mapped for the life of the process
    const MachoHost host{knowsLibrary, resolve};
    if (!loadMachoBundle(path, host, &bundle, error)) return false;

    const auto function = bundle.exports.find("_mexFunction");
    if (function == bundle.exports.end()) {
        *error = path + " does not export _mexFunction";
        return false;
    }
    const auto version = bundle.exports.find("_mexVersion");
    for (const auto &entry : {function, version}) {
        if (entry != bundle.exports.end() && !bundle.isCode(entry->second)) {
            *error = entry->first + " is not in an executable segment";
            return false;
        }
    }
    g_mexFunction = reinterpret_cast<testhost::MexFunction>(function->second);
    module->mexFunction = callMexFunction;
#if defined(__aarch64__)
    // Called directly: an unwind steps from the bundle's frames straight to
    // the gate's, with no frame of ours between them.
    module->mexFunction = g_mexFunction;
    setUnwindBundle(&bundle);
#endif
    if (version != bundle.exports.end()) {
        g_mexVersion = reinterpret_cast<const char *(*)()>(version->second);
        module->mexVersion = callMexVersion;
    }
    return true;
}
