// Compiled without frame pointers: frames the unwinder finds from the stack
// pointer alone.
#include "fixture.h"

// A small frame: its size is in the compact encoding.
extern "C" __attribute__((noinline)) int fixtureFrameless(int depth, int raise) {
    FIXTURE_USE_REGISTERS();
    volatile int local = depth;
    return fixtureLargeFrame(local + 1, raise) + (local - depth);
}

// A frame too large for the encoding: the unwinder reads its size from the
// function's own stack adjustment.
extern "C" __attribute__((noinline)) int fixtureLargeFrame(int depth, int raise) {
    FIXTURE_USE_REGISTERS();
    volatile char block[5000];
    block[depth] = (char)depth;
    return fixtureDwarfOnly(depth + 1, raise) + block[depth] - (char)depth;
}

// A frame note that compact unwind cannot express (an argument-size record)
// makes the compiler describe this function in __eh_frame only.
extern "C" __attribute__((noinline)) int fixtureDwarfOnly(int depth, int raise) {
    FIXTURE_USE_REGISTERS();
    __asm__ volatile(".cfi_escape 0x2e, 0x00");
    // The host may end the call from inside any operation, not only
    // mexErrMsgTxt: here it refuses an allocation.
    if (raise == 2) mxMalloc((size_t)-1);
    if (raise) mexErrMsgTxt(FIXTURE_MESSAGE);
    return depth + 1;
}
