// The C++ half of the aarch64 gate (harness/gates/aarch64/gate.S): the host's calling
// habits and the check that the module kept its side of the convention,
// x19-x29 and d8-d15 as they were, whether the call returned or was
// unwound. How an unwinding error gets back into the gate is the runner's:
// for Mac bundles, the loader's own unwinder.
#include "harness/gates/gate.h"
#include "harness/gates/aarch64/gate_frame.h"
#include "harness/gates/gate_registers.h"

namespace testhost {
namespace detail {
namespace {

// Values no code computes by chance, different per register so a swap
// shows; the d registers' are NaN patterns, which no arithmetic keeps.
const CalleeSaved kCalleeSaved[kGateAarch64Registers] = {
    // clang-format off
    {"x19", 0xa64c000000000019ull}, {"x20", 0xa64c000000000020ull}, {"x21", 0xa64c000000000021ull},
    {"x22", 0xa64c000000000022ull}, {"x23", 0xa64c000000000023ull}, {"x24", 0xa64c000000000024ull},
    {"x25", 0xa64c000000000025ull}, {"x26", 0xa64c000000000026ull}, {"x27", 0xa64c000000000027ull},
    {"x28", 0xa64c000000000028ull}, {"x29", 0xa64c000000000029ull}, {"d8", 0x7ff4d00d00000008ull},
    {"d9", 0x7ff4d00d00000009ull},  {"d10", 0x7ff4d00d00000010ull}, {"d11", 0x7ff4d00d00000011ull},
    {"d12", 0x7ff4d00d00000012ull}, {"d13", 0x7ff4d00d00000013ull}, {"d14", 0x7ff4d00d00000014ull},
    // clang-format on
    {"d15", 0x7ff4d00d00000015ull},
};
// The convention leaves bits 32-63 of an int argument undefined.
constexpr uint64_t kUpperGarbage = 0x5ba1d00dull << 32;

}  // namespace

void gateCall(MexFunction fn, int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs,
              std::vector<std::string> *problems) {
    GateFrame frame = {};
    frame.function = (uint64_t)(uintptr_t)fn;
    frame.args[0] = (uint32_t)nlhs | kUpperGarbage;
    frame.args[1] = (uint64_t)(uintptr_t)plhs;
    frame.args[2] = (uint32_t)nrhs | kUpperGarbage;
    frame.args[3] = (uint64_t)(uintptr_t)prhs;
    for (int i = 0; i < kGateAarch64Registers; ++i) frame.canary[i] = kCalleeSaved[i].expected;
    boxlerp_gate_aarch64_call(&frame);
    reportChangedRegisters(kCalleeSaved, (const uintptr_t *)frame.seen, kGateAarch64Registers, problems);
}

}  // namespace detail
}  // namespace testhost
