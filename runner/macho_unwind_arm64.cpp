#include "macho_unwind_arm64.h"

#include <stdio.h>
#include <string.h>

namespace {

bool within(const Arm64Stack &stack, uint64_t address, uint64_t bytes) {
    return address % 8 == 0 && address >= stack.low && address <= stack.high && stack.high - address >= bytes;
}

uint64_t load(uint64_t address) {
    uint64_t v;
    memcpy(&v, (const void *)(uintptr_t)address, sizeof v);
    return v;
}

std::string hex(uint64_t v) {
    char text[24];
    snprintf(text, sizeof text, "0x%llx", (unsigned long long)v);
    return text;
}

// The saved pairs, in the order the encoding's bits list them and the
// prologue stores them, each pair's first register at the higher address.
struct Pair {
    uint32_t bit;
    bool fp;
    int first;  // index into x[] or d[]
};
constexpr Pair kPairs[] = {
    {0x001, false, 0}, {0x002, false, 2}, {0x004, false, 4}, {0x008, false, 6}, {0x010, false, 8},
    {0x100, true, 0},  {0x200, true, 2},  {0x400, true, 4},  {0x800, true, 6},
};

}  // namespace

bool stepArm64(uint32_t encoding, const Arm64Stack &stack, Arm64Registers *regs, std::string *error) {
    const uint32_t mode = encoding & kArm64ModeMask;
    // A DWARF encoding's low bits are an offset into __eh_frame.
    if (mode == kArm64ModeDwarf)
        return *error = "unwind encoding " + hex(encoding) + " defers to DWARF, which this unwinder does not read", false;
    if (encoding & ~(kArm64ModeMask | kArm64FramelessStackMask | kArm64SavedPairsMask))
        return *error = "unwind encoding " + hex(encoding) + " has unknown bits", false;
    if (mode == kArm64ModeFrame) {
        if (encoding & kArm64FramelessStackMask)
            return *error = "frame-based unwind encoding " + hex(encoding) + " gives a stack size", false;
        const uint64_t fp = regs->x[10];
        int pairs = 0;
        for (const Pair &p : kPairs) pairs += (encoding & p.bit) ? 1 : 0;
        if (fp < regs->sp || !within(stack, fp, 16) || !within(stack, fp - 16 * (uint64_t)pairs, 16 * (uint64_t)pairs))
            return *error = "frame pointer " + hex(fp) + " and the registers saved below it are not on the bundle's stack", false;
        uint64_t at = fp - 8;
        for (const Pair &p : kPairs) {
            if (!(encoding & p.bit)) continue;
            uint64_t *r = p.fp ? regs->d : regs->x;
            r[p.first] = load(at);
            r[p.first + 1] = load(at - 8);
            at -= 16;
        }
        regs->x[10] = load(fp);
        regs->pc = load(fp + 8);
        regs->sp = fp + 16;
    } else if (mode == kArm64ModeFrameless) {
        // A leaf saves no register pairs: with its return address in x30 it
        // has no frame record to find them by.
        if (encoding & kArm64SavedPairsMask)
            return *error = "frameless unwind encoding " + hex(encoding) + " saves registers", false;
        if (regs->lr == 0) return *error = "frameless function above the innermost frame", false;
        const uint64_t size = 16 * (uint64_t)((encoding & kArm64FramelessStackMask) >> 12);
        if (!within(stack, regs->sp, size)) return *error = "frameless frame of " + hex(size) + " bytes runs off the bundle's stack", false;
        regs->pc = regs->lr;
        regs->sp += size;
    } else {
        return *error = "unwind encoding " + hex(encoding) + " is of unknown mode", false;
    }
    regs->lr = 0;
    return true;
}
