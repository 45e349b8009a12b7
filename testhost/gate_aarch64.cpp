// The aarch64 host's calling habits, and the check that the module kept its
// side of the convention: x19-x29 and d8-d15 as they were, whether the call
// returned or was unwound.
#include <stdio.h>

#include "gate.h"
#include "gate_aarch64.h"

GateFrame *boxlerp_gate_current = nullptr;

namespace testhost {
namespace detail {
namespace {

// Values no code computes by chance, different per register so a swap
// shows; the d registers' are NaN patterns, which no arithmetic keeps.
constexpr uint64_t kCanaryBase = 0x5a17c0de00000000ull;
constexpr uint64_t kDCanaryBase = 0x7ff4d00d00000000ull;
// The ABI leaves bits 32-63 of an int argument undefined.
constexpr uint64_t kUpperGarbage = 0xdeadbeefull << 32;

std::string hex(uint64_t v) {
    char text[24];
    snprintf(text, sizeof text, "0x%016llx", (unsigned long long)v);
    return text;
}

}  // namespace

void gateCall(MexFunction fn, int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs,
              std::vector<std::string> *problems) {
    GateFrame frame = {};
    frame.function = (uint64_t)fn;
    frame.args[0] = (uint32_t)nlhs | kUpperGarbage;
    frame.args[1] = (uint64_t)plhs;
    frame.args[2] = (uint32_t)nrhs | kUpperGarbage;
    frame.args[3] = (uint64_t)prhs;
    for (int i = 0; i < 11; ++i) frame.canary[i] = kCanaryBase + 19 + i;
    for (int i = 0; i < 8; ++i) frame.dCanary[i] = kDCanaryBase + 8 + i;
    GateFrame *outer = boxlerp_gate_current;
    boxlerp_gate_current = &frame;
    boxlerp_gate_aarch64_call(&frame);
    boxlerp_gate_current = outer;
    for (int i = 0; i < 11; ++i)
        if (frame.after[i] != frame.canary[i])
            problems->push_back("x" + std::to_string(19 + i) + " was " + hex(frame.canary[i]) + ", came back " +
                                hex(frame.after[i]));
    for (int i = 0; i < 8; ++i)
        if (frame.dAfter[i] != frame.dCanary[i])
            problems->push_back("d" + std::to_string(8 + i) + " was " + hex(frame.dCanary[i]) + ", came back " +
                                hex(frame.dAfter[i]));
}

}  // namespace detail
}  // namespace testhost
