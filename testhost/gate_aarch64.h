// The aarch64 gate's record of one call, shared by testhost/gate_aarch64.S
// (which fills and uses it at fixed offsets), the gate's checks and the
// Mach-O loader's unwinder (which resumes the gate from it).
#ifndef BOXLERP_GATE_AARCH64_H
#define BOXLERP_GATE_AARCH64_H

#include <stddef.h>
#include <stdint.h>

struct GateFrame {
    uint64_t function;     // 0: the entry point
    uint64_t args[4];      // 8: x0-x3 as passed, garbage above the ints included
    uint64_t sp;           // 40: SP at the call, set by the gate
    uint64_t resume;       // 48: the return address of the call, set by the gate
    uint64_t canary[11];   // 56: x19-x29 at the call
    uint64_t dCanary[8];   // 144: d8-d15 at the call
    uint64_t after[11];    // 208: x19-x29 when the call returned or was unwound to
    uint64_t dAfter[8];    // 296: d8-d15 likewise
};
static_assert(offsetof(GateFrame, canary) == 56 && offsetof(GateFrame, after) == 208 &&
                  sizeof(GateFrame) == 360,
              "gate_aarch64.S uses these offsets");

extern "C" {
// The frame of the call in progress, for the unwinder; null between calls.
extern GateFrame *boxlerp_gate_current;
void boxlerp_gate_aarch64_call(GateFrame *frame);
}

#endif
