// The C++ half of the x86-64 System V gate: the call and its register check.
// How an unwinding error gets back into the gate is the runner's: libgcc's
// unwinder on Linux (gate_x86_64_sysv_unwind.cpp), the loader's own for Mac
// bundles.
#include <stdint.h>

#include "gate.h"
#include "gate_registers.h"

extern "C" void boxlerp_gate_enter(testhost::MexFunction fn, int nlhs, mxArray **plhs, int nrhs,
                                   const mxArray **prhs, uintptr_t seen[6]);

namespace testhost {
namespace detail {
namespace {

// The values the gate loads, in the order it stores them.
const CalleeSaved kCalleeSaved[6] = {
    {"rbx", 0xb0b0000011111111ull}, {"rbp", 0xb0b0000022222222ull}, {"r12", 0xb0b0000033333333ull},
    {"r13", 0xb0b0000044444444ull}, {"r14", 0xb0b0000055555555ull}, {"r15", 0xb0b0000066666666ull},
};

}  // namespace

void gateCall(MexFunction fn, int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs,
              std::vector<std::string> *problems) {
    uintptr_t seen[6] = {};
    boxlerp_gate_enter(fn, nlhs, plhs, nrhs, prhs, seen);
    reportChangedRegisters(kCalleeSaved, seen, 6, problems);
}

}  // namespace detail
}  // namespace testhost
