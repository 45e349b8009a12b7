// The C++ half of the x86 System V gates (harness/gates/x86_64_sysv/gate.S and
// harness/gates/i386_sysv/gate.S): the call and its register check. How an unwinding
// error gets back into the gate is the runner's: libgcc's unwinder on Linux
// x86-64 (harness/gates/x86_64_sysv/unwind.cpp), the loader's own for Mac bundles.
#include <stdint.h>

#include "harness/gates/gate.h"
#include "harness/gates/gate_registers.h"

namespace testhost {
namespace detail {
namespace {

// The values the gate loads, in the order it stores them.
#if defined(__x86_64__)
const CalleeSaved kCalleeSaved[] = {
    // clang-format off
    {"rbx", 0xb0b0000011111111ull}, {"rbp", 0xb0b0000022222222ull}, {"r12", 0xb0b0000033333333ull},
    {"r13", 0xb0b0000044444444ull}, {"r14", 0xb0b0000055555555ull}, {"r15", 0xb0b0000066666666ull},
    // clang-format on
};
#elif defined(__i386__)
const CalleeSaved kCalleeSaved[] = {
    // clang-format off
    {"ebx", 0xb0b01111u}, {"esi", 0xb0b02222u}, {"edi", 0xb0b03333u}, {"ebp", 0xb0b04444u},
    // clang-format on
};
#endif
constexpr int kCount = (int)(sizeof kCalleeSaved / sizeof kCalleeSaved[0]);

}  // namespace
}  // namespace detail
}  // namespace testhost

extern "C" void boxlerp_gate_enter(testhost::MexFunction fn, int nlhs, mxArray **plhs, int nrhs,
                                   const mxArray **prhs, uintptr_t seen[testhost::detail::kCount]);

namespace testhost {
namespace detail {

void gateCall(MexFunction fn, int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs,
              std::vector<std::string> *problems) {
    uintptr_t seen[kCount] = {};
    boxlerp_gate_enter(fn, nlhs, plhs, nrhs, prhs, seen);
    reportChangedRegisters(kCalleeSaved, seen, kCount, problems);
}

}  // namespace detail
}  // namespace testhost
