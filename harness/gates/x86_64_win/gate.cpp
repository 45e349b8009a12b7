// The C++ half of the 64-bit Windows gate: the register check, and an error
// exit that raises a structured exception, as a Windows host's error exit
// does. The system's unwinder walks every frame between the raise and the
// gate through its .pdata and .xdata (a module without them cannot be
// unwound); the gate's handler stops it in the gate's frame.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "harness/gates/gate.h"
#include "harness/gates/gate_landing.h"
#include "harness/gates/gate_registers.h"

namespace {

struct GateRegisters {
    uint64_t general[8];   // RBX, RBP, RDI, RSI, R12-R15
    uint64_t xmm[10][2];   // XMM6-XMM15, low quadword first
};

// A customer exception code ("BXL"), which nothing else raises.
const DWORD kGateException = 0xE042584C;

// The values the gate loads, in the order it stores them.
const testhost::detail::CalleeSaved kCalleeSaved[8] = {
    // clang-format off
    {"rbx", 0xb0b0000011111111ull}, {"rbp", 0xb0b0000022222222ull}, {"rdi", 0xb0b0000033333333ull},
    {"rsi", 0xb0b0000044444444ull}, {"r12", 0xb0b0000055555555ull}, {"r13", 0xb0b0000066666666ull},
    {"r14", 0xb0b0000077777777ull}, {"r15", 0xb0b0000088888888ull},
    // clang-format on
};

void addXmmProblem(std::vector<std::string> *problems, const char *name, const uint64_t seen[2],
                   const uint64_t want[2]) {
    char text[160];
    snprintf(text, sizeof text, "callee-saved %s is 0x%016llx%016llx after the call, was 0x%016llx%016llx", name,
             (unsigned long long)seen[1], (unsigned long long)seen[0], (unsigned long long)want[1],
             (unsigned long long)want[0]);
    problems->push_back(text);
}

}  // namespace

extern "C" {
void boxlerp_gate_enter(testhost::MexFunction fn, int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs,
                        GateRegisters *seen);
extern const uint64_t boxlerp_gate_xmm_values[10][2];

// The gate's language handler. In the search pass it claims our exception
// and unwinds to the gate's landing: RtlUnwindEx undoes every frame in
// between with its unwind information and resumes in the gate's frame.
EXCEPTION_DISPOSITION boxlerp_gate_handler(EXCEPTION_RECORD *record, void *establisherFrame, CONTEXT *context,
                                           DISPATCHER_CONTEXT *dispatch) {
    if (record->ExceptionCode != kGateException || IS_UNWINDING(record->ExceptionFlags))
        return ExceptionContinueSearch;
    RtlUnwindEx(establisherFrame, boxlerp_gate_landing, record, nullptr, context, dispatch->HistoryTable);
    fprintf(stderr, "test host: unwinding to the gate returned\n");
    abort();
}
}

namespace testhost {
namespace detail {

void gateCall(MexFunction fn, int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs,
              std::vector<std::string> *problems) {
    GateRegisters seen = {};
    boxlerp_gate_enter(fn, nlhs, plhs, nrhs, prhs, &seen);
    reportChangedRegisters(kCalleeSaved, (const uintptr_t *)seen.general, 8, problems);
    for (int i = 0; i < 10; ++i) {
        const uint64_t *want = boxlerp_gate_xmm_values[i];
        if (seen.xmm[i][0] == want[0] && seen.xmm[i][1] == want[1]) continue;
        char name[8];
        snprintf(name, sizeof name, "xmm%d", i + 6);
        addXmmProblem(problems, name, seen.xmm[i], want);
    }
}

void unwindError() {
    RaiseException(kGateException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    // Only a frame that the system's unwinder cannot step through gets here.
    fprintf(stderr, "test host: the error exception was not caught by the gate: a frame has no unwind information\n");
    abort();
}

}  // namespace detail
}  // namespace testhost
