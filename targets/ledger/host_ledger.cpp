// mxMalloc, mxCalloc and mxFree for the core, from the C heap (the Python
// extension runs the passes without the interpreter's lock, so nothing of a
// host's own allocator is used), each block in the ledger of the call
// running on this thread.
#include "targets/ledger/host_ledger.h"

#include <stdlib.h>
#include <string.h>

#include "hostapi/mex_api.h"

namespace {

// The ledger of the call this thread is running; set only inside
// runWithLedger. One pointer per thread, no constructor: nothing runs at
// load time.
thread_local CallLedger *currentLedger = nullptr;

void *take(size_t bytes, bool zeroed) {
    CallLedger *ledger = currentLedger;
    const int64_t index = ledger->taken++;
    void *raw = nullptr;
    if (index != ledger->refuseAt && bytes <= SIZE_MAX - sizeof(LedgerBlock))
        raw = zeroed ? calloc(1, sizeof(LedgerBlock) + bytes) : malloc(sizeof(LedgerBlock) + bytes);
    if (!raw) {
        ledger->refusedBytes = bytes;
        throw AllocationRefused();
    }
    LedgerBlock *block = static_cast<LedgerBlock *>(raw);
    block->prev = nullptr;
    block->next = ledger->blocks;
    block->bytes = bytes;
    if (block->next) block->next->prev = block;
    ledger->blocks = block;
    return block + 1;
}

int64_t freeAll(CallLedger *ledger) {
    int64_t count = 0;
    while (LedgerBlock *block = ledger->blocks) {
        ledger->blocks = block->next;
        free(block);
        ++count;
    }
    return count;
}

// Hands the thread's ledger back and frees what is left in this one, on
// every way out of runWithLedger.
struct LedgerScope {
    CallLedger *ledger;
    CallLedger *outer;
    int64_t *blocksLeft;
    ~LedgerScope() {
        currentLedger = outer;
        *blocksLeft = freeAll(ledger);
    }
};

}  // namespace

extern "C" {

__attribute__((visibility("hidden"))) void *mxMalloc(size_t bytes) { return take(bytes, false); }

__attribute__((visibility("hidden"))) void *mxCalloc(size_t count, size_t elementSize) {
    // A count whose bytes overflow asks for more than any heap holds.
    if (elementSize != 0 && count > SIZE_MAX / elementSize) return take(SIZE_MAX, true);
    return take(count * elementSize, true);
}

__attribute__((visibility("hidden"))) void mxFree(void *pointer) {
    if (!pointer) return;
    CallLedger *ledger = currentLedger;
    LedgerBlock *block = static_cast<LedgerBlock *>(pointer) - 1;
    if (block->prev) block->prev->next = block->next;
    else ledger->blocks = block->next;
    if (block->next) block->next->prev = block->prev;
    free(block);
}

}  // extern "C"

bool runWithLedger(CallLedger *ledger, void (*run)(void *), void *context, int64_t *blocksLeft) {
    LedgerScope scope = {ledger, currentLedger, blocksLeft};
    currentLedger = ledger;
    try {
        run(context);
    } catch (const AllocationRefused &) {
        return false;
    }
    return true;
}
