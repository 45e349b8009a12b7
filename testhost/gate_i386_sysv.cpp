// The C++ half of the 32-bit x86 gate: the call and its register check.
// The error exit that unwinds back into the gate is the Mach-O loader's.
#include <stdint.h>

#include "gate.h"
#include "gate_registers.h"

extern "C" void boxlerp_gate_enter(testhost::MexFunction fn, int nlhs, mxArray **plhs, int nrhs,
                                   const mxArray **prhs, uintptr_t seen[4]);

namespace testhost {
namespace detail {
namespace {

// The values the gate loads, in the order it stores them.
const CalleeSaved kCalleeSaved[4] = {
    {"ebx", 0xb0b01111u}, {"esi", 0xb0b02222u}, {"edi", 0xb0b03333u}, {"ebp", 0xb0b04444u},
};

}  // namespace

void gateCall(MexFunction fn, int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs,
              std::vector<std::string> *problems) {
    uintptr_t seen[4] = {};
    boxlerp_gate_enter(fn, nlhs, plhs, nrhs, prhs, seen);
    reportChangedRegisters(kCalleeSaved, seen, 4, problems);
}

}  // namespace detail
}  // namespace testhost
