// Calling an entry point the way a host does: an error raised inside the
// module jumps straight back here, and whatever the call left behind is
// counted and cleaned up.
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

#include "host_state.h"

namespace {
jmp_buf *g_jump = nullptr;
std::string g_message;
}  // namespace

namespace testhost {
namespace detail {

void raiseError(const char *message) {
    if (!g_jump) {
        fprintf(stderr, "test host: error outside a call: %s\n", message ? message : "");
        abort();
    }
    g_message = message ? message : "";
    longjmp(*g_jump, 1);
}

}  // namespace detail

CallOutcome call(MexFunction fn, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
    CallOutcome outcome;
    const int slots = nlhs > 0 ? nlhs : 1;  // the host always offers one slot, for ans
    for (int i = 0; i < slots; ++i) plhs[i] = nullptr;
    detail::resetBlockStats();
    detail::resetArrayStats();
    detail::setCallActive(true);

    jmp_buf jump;
    jmp_buf *outer = g_jump;
    g_jump = &jump;
    if (setjmp(jump) == 0) {
        fn(nlhs, plhs, nrhs, prhs);
    } else {
        outcome.failed = true;
        outcome.message = g_message;
    }
    g_jump = outer;

    if (outcome.failed) {
        // A failed call yields no output: what it created goes with it.
        detail::destroyCallArrays();
        for (int i = 0; i < slots; ++i) plhs[i] = nullptr;
    }
    outcome.leakedBlocks = detail::liveBlockCount();
    outcome.blocksHeldWhenRefused = detail::blocksHeldWhenRefused();
    detail::releaseLiveBlocks();
    outcome.blocksAllocated = detail::blockRequests();
    outcome.arraysCreated = detail::arraysCreatedInCall();
    outcome.mallocBytes = detail::takeMallocLog();
    detail::setCallActive(false);
    return outcome;
}

}  // namespace testhost
