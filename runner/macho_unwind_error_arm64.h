// The arm64 Mach-O runner's error exit for unwind mode (unwindError in
// testhost/gate.h): what it needs from the loader, and the entries the
// loader binds the bundle's imports to (macho_arm64_entry.S).
#ifndef BOXLERP_MACHO_UNWIND_ERROR_ARM64_H
#define BOXLERP_MACHO_UNWIND_ERROR_ARM64_H

struct MachoBundle;

// The bundle whose frames an error unwinds.
void setUnwindBundle(const MachoBundle *bundle);

extern "C" {
// One per host operation: keeps the registers of the bundle's call site,
// then continues in the test host's operation of that name.
#define BOXLERP_HOST_OPERATION(lib, ret, name, params) void boxlerp_arm64_entry_##name();
#include "hostapi/host_operations.h"
#undef BOXLERP_HOST_OPERATION
// Bound as the bundle's mxIsSparse: the test host's answer, extended to 32
// bits as Apple's convention has a callee do (garbage above bit 31 kept).
void boxlerp_arm64_apple_mxIsSparse();
}

#endif
