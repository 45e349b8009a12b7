// The core's allocator, served for one call of a host that runs the core
// inside its own process: the native Octave function and the Python
// extension.
//
// The core takes its tables and strip through mxMalloc, mxCalloc and mxFree
// and never tests what they return: a host either delivers or ends the
// call itself. These hosts end it by an unwind from inside the allocation,
// as Octave's error exit ends any call: the core makes every host call
// under the caller's floating-point state and keeps its unwind tables, and
// its frames hold nothing that needs running on the way out. What it had
// taken before the refusal is still in the call's ledger, which frees it.
// No jump, no NULL ever reaches the core.
//
// host_ledger.cpp defines the classic names; a build that binds them to
// names of its own (the Octave function's host_names.h) compiles it with
// that binding, as it compiles the core.
#ifndef BOXLERP_HOST_LEDGER_H
#define BOXLERP_HOST_LEDGER_H

#include <stddef.h>
#include <stdint.h>

// Every block the core holds during one call, linked through a header in
// front of the block. The header is 32 bytes, so a block keeps malloc's
// 16-byte alignment.
struct LedgerBlock {
    LedgerBlock *prev;
    LedgerBlock *next;
    size_t bytes;
    size_t pad;
};

struct CallLedger {
    LedgerBlock *blocks = nullptr;
    int64_t taken = 0;        // allocations made in this call
    int64_t refuseAt = -1;    // the allocation (0-based) to refuse, for the tests; -1: none
    size_t refusedBytes = 0;  // what the refused allocation asked for
};

// Thrown by the allocator through the core's frames; caught by
// runWithLedger.
struct AllocationRefused {};

// Runs run(context) with this ledger serving the core's allocations on this
// thread. Returns false when an allocation was refused. However run ends
// (returning, a refusal, or any exception of the host's own, which passes
// on), every block still in the ledger is freed and the thread's ledger is
// the one before; blocksLeft tells how many blocks the core had not freed
// itself.
bool runWithLedger(CallLedger *ledger, void (*run)(void *), void *context, int64_t *blocksLeft);

#endif
