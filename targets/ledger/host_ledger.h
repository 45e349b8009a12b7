// The core's allocator, served for one call of the Python extension.
//
// The core takes its tables and strip through mxMalloc, mxCalloc and mxFree
// and never tests what they return: a host either delivers or ends the
// call itself. This host ends it the way the Octave host does, by an
// unwind from inside the allocation: the core makes every host call under
// the caller's floating-point state and keeps its unwind tables, and its
// frames hold nothing that needs running on the way out. What it had taken
// before the refusal is still in the call's ledger, which frees it. No
// jump, no NULL ever reaches the core.
#ifndef BOXLERP_PYTHON_HOST_LEDGER_H
#define BOXLERP_PYTHON_HOST_LEDGER_H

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

// Thrown by the allocator through the core's frames; caught by the
// extension's entry point, which frees the ledger.
struct AllocationRefused {};

// Runs the core with this ledger serving its allocations on this thread.
// Returns false when an allocation was refused; every block is freed
// either way, and blocksLeft tells how many the core had not freed itself.
bool runWithLedger(CallLedger *ledger, void (*run)(void *), void *context, int64_t *blocksLeft);

#endif
