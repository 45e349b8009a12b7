// A test bundle whose error is raised four frames deep, each frame of
// another kind of unwind information, each function keeping callee-saved
// registers of its own: unwinding it wrongly loses a register or the way
// back to the caller.
#ifndef BOXLERP_UNWIND_FIXTURE_H
#define BOXLERP_UNWIND_FIXTURE_H

#include "hostapi/mex_api.h"

#define FIXTURE_MESSAGE "Raised four frames deep."

// Each returns depth + 1 when it does not raise (raise 0); raise 1 ends the
// call with mexErrMsgTxt, raise 2 with an allocation the host refuses.
extern "C" {
int fixtureFrameless(int depth, int raise);
int fixtureLargeFrame(int depth, int raise);
int fixtureDwarfOnly(int depth, int raise);
}

// Makes the compiler keep these registers for the caller, as a function
// that uses them does.
#if defined(__x86_64__)
#define FIXTURE_USE_REGISTERS() __asm__ volatile("" ::: "rbx", "r12", "r13", "r14", "r15")
#elif defined(__aarch64__)
#define FIXTURE_USE_REGISTERS() __asm__ volatile("" ::: "x19", "x20", "x21", "x22", "x23", "d8", "d9")
#else
#define FIXTURE_USE_REGISTERS() __asm__ volatile("" ::: "ebx", "esi", "edi")
#endif

#endif
