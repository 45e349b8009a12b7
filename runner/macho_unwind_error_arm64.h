// The arm64 Mach-O runner's error exit for unwind mode (unwindError in
// testhost/gate.h): what it needs from the loader.
#ifndef BOXLERP_MACHO_UNWIND_ERROR_ARM64_H
#define BOXLERP_MACHO_UNWIND_ERROR_ARM64_H

struct MachoBundle;

// The bundle whose frames an error unwinds.
void setUnwindBundle(const MachoBundle *bundle);

extern "C" {
// Bound as the bundle's mexErrMsgTxt: keeps the registers of the call site,
// then continues in the test host's mexErrMsgTxt.
void boxlerp_arm64_error_entry(const char *message);
// Bound as the bundle's mxIsSparse: the test host's answer, extended to 32
// bits as Apple's convention has a callee do (garbage above bit 31 kept).
void boxlerp_arm64_apple_mxIsSparse();
}

#endif
