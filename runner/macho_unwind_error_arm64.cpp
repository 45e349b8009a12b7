// How an error leaves an arm64 bundle in unwind mode, as on an Apple-silicon
// Mac: from the registers where the bundle called the host operation that
// ends the call (mexErrMsgTxt, or an allocation the host refuses), step up
// through the bundle's frames by its compact unwind entries until the
// return address of the gate's call, check that SP is the gate's, and
// resume there with the callee-saved registers as the frames restored them.
// The gate then checks them against what it passed in.
#include <stdio.h>
#include <stdlib.h>

#include "macho_image.h"
#include "macho_unwind_arm64.h"
#include "macho_unwind_error_arm64.h"
#include "macho_unwind_info.h"
#include "testhost/gate.h"
#include "testhost/gate_aarch64.h"

extern "C" {
Arm64Registers boxlerp_arm64_call_site;
[[noreturn]] void boxlerp_arm64_resume(const Arm64Registers *regs);
}

namespace {

const MachoBundle *g_bundle = nullptr;
constexpr int kMaxFrames = 64;

[[noreturn]] void unwindFailed(const std::string &why, const Arm64Registers &regs) {
    fprintf(stderr, "boxlerp-run: cannot unwind the bundle's frames at pc 0x%llx, sp 0x%llx: %s\n",
            (unsigned long long)regs.pc, (unsigned long long)regs.sp, why.c_str());
    abort();
}

}  // namespace

void setUnwindBundle(const MachoBundle *bundle) { g_bundle = bundle; }

namespace testhost {
namespace detail {

void unwindError() {
    Arm64Registers regs = boxlerp_arm64_call_site;
    // The innermost frame made a call, so its own return address is no
    // longer in x30.
    regs.lr = 0;
    const GateFrame *gate = boxlerp_gate_current;
    if (!gate || !g_bundle) unwindFailed("no call through the gate is in progress", regs);
    const Arm64Stack stack{regs.sp, gate->sp};
    for (int frames = 0; frames < kMaxFrames; ++frames) {
        if (regs.pc == gate->resume) {
            if (regs.sp != gate->sp)
                unwindFailed("reached the gate's return address with the wrong SP (the gate's is 0x" +
                                 std::to_string(gate->sp) + ")",
                             regs);
            boxlerp_arm64_resume(&regs);
        }
        if (!g_bundle->isCode((const void *)(uintptr_t)regs.pc))
            unwindFailed("left the bundle without reaching the gate", regs);
        // The call instruction, not the return address: after a call that
        // does not return, that may be the next function.
        const uint64_t offset = regs.pc - 4 - (uint64_t)(uintptr_t)g_bundle->header;
        CompactUnwindEntry entry;
        std::string error;
        if (!findCompactUnwind(g_bundle->unwindInfo, g_bundle->unwindInfoSize, (uint32_t)offset, &entry, &error) ||
            !stepArm64(entry.encoding, stack, &regs, &error))
            unwindFailed(error, regs);
    }
    unwindFailed("more than " + std::to_string(kMaxFrames) + " frames", regs);
}

}  // namespace detail
}  // namespace testhost
