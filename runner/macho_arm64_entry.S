// The crossings between the test host and an arm64 bundle that C++ cannot
// make. Every host operation is bound to an entry here that keeps the
// registers of the bundle's call site (an error any operation raises
// unwinds from them) and goes on to the test host's operation.
// boxlerp_arm64_resume loads the registers an unwind restored and jumps to
// where it ended. Layout: Arm64Registers in macho_unwind_arm64.h.
    .text

// Keeps x19-x29, the return address, SP and d8-d15 of the call site, then
// branches to the operation in x17. x16 and x17 are the scratch registers
// of a call's way in, which the bundle's own stubs use too.
    .p2align 2
boxlerp_arm64_record_call_site:
    adrp x16, boxlerp_arm64_call_site
    add x16, x16, :lo12:boxlerp_arm64_call_site
    stp x19, x20, [x16, #0]
    stp x21, x22, [x16, #16]
    stp x23, x24, [x16, #32]
    stp x25, x26, [x16, #48]
    stp x27, x28, [x16, #64]
    stp x29, x30, [x16, #80]
    mov x9, sp
    stp x9, x30, [x16, #96]
    stp d8, d9, [x16, #112]
    stp d10, d11, [x16, #128]
    stp d12, d13, [x16, #144]
    stp d14, d15, [x16, #160]
    br x17

    .macro host_entry name
    .globl boxlerp_arm64_entry_\name
    .type boxlerp_arm64_entry_\name, %function
    .p2align 2
boxlerp_arm64_entry_\name:
    adrp x17, \name
    add x17, x17, :lo12:\name
    b boxlerp_arm64_record_call_site
    .size boxlerp_arm64_entry_\name, . - boxlerp_arm64_entry_\name
    .endm

#define BOXLERP_HOST_OPERATION(lib, ret, name, params) host_entry name;
#include "hostapi/host_operations.h"
#undef BOXLERP_HOST_OPERATION

// mxIsSparse as an Apple-silicon host returns its bool: Apple's arm64
// convention has the callee extend a bool result to 32 bits (clang for the
// Mac tests w0 after the call), and leaves bits 32-63 undefined. So the
// dirty-bool garbage of the test host is kept above bit 31 and cleared in
// bits 8-31, which no Mac host leaves set. mxIsSparse never ends a call, so
// no call site is kept.
    .globl boxlerp_arm64_apple_mxIsSparse
    .type boxlerp_arm64_apple_mxIsSparse, %function
    .p2align 2
boxlerp_arm64_apple_mxIsSparse:
    stp x29, x30, [sp, #-16]!
    mov x29, sp
    bl mxIsSparse
    and x9, x0, #0xffffffff00000000
    and w0, w0, #0xff
    orr x0, x0, x9
    ldp x29, x30, [sp], #16
    ret
    .size boxlerp_arm64_apple_mxIsSparse, . - boxlerp_arm64_apple_mxIsSparse

    .globl boxlerp_arm64_resume
    .type boxlerp_arm64_resume, %function
    .p2align 2
boxlerp_arm64_resume:
    ldp d8, d9, [x0, #112]
    ldp d10, d11, [x0, #128]
    ldp d12, d13, [x0, #144]
    ldp d14, d15, [x0, #160]
    ldp x19, x20, [x0, #0]
    ldp x21, x22, [x0, #16]
    ldp x23, x24, [x0, #32]
    ldp x25, x26, [x0, #48]
    ldp x27, x28, [x0, #64]
    ldr x29, [x0, #80]
    ldp x16, x17, [x0, #96]
    mov sp, x16
    br x17
    .size boxlerp_arm64_resume, . - boxlerp_arm64_resume
    .section .note.GNU-stack, "", %progbits
