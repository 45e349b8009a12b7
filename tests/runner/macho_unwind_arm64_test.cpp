// The compact unwind reader of the Mach-O runner on hand-made tables and
// stacks: the lookup in both kinds of second-level page, and one step of
// each arm64 encoding, including the ones it must refuse. Runs where the
// runner runs (aarch64, under qemu here); no test framework is built for it.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "runner/macho_unwind_arm64.h"
#include "runner/macho_unwind_info.h"

namespace {

int g_failures = 0;

void check(bool ok, const std::string &what) {
    if (!ok) {
        printf("FAIL %s\n", what.c_str());
        ++g_failures;
    }
}

struct Table {
    std::vector<uint8_t> bytes;
    void put32(size_t at, uint32_t v) {
        if (bytes.size() < at + 4) bytes.resize(at + 4);
        memcpy(&bytes[at], &v, 4);
    }
    void put16(size_t at, uint16_t v) {
        if (bytes.size() < at + 2) bytes.resize(at + 2);
        memcpy(&bytes[at], &v, 2);
    }
};

constexpr uint32_t kFrameX19 = kArm64ModeFrame | 0x001;
constexpr uint32_t kFrameless32 = kArm64ModeFrameless | (2 << 12);
constexpr uint32_t kPageLocal = kArm64ModeFrame | 0x100;

// Functions at 0x100 (common 0), 0x180 (page-local), 0x200 (common 1) in a
// compressed page; 0x1000 (regular page); the index ends at 0x1400.
Table sampleTable() {
    Table t;
    t.put32(0, 1);                     // version
    t.put32(4, 28), t.put32(8, 2);     // common encodings
    t.put32(12, 36), t.put32(16, 0);   // no personalities
    t.put32(20, 36), t.put32(24, 3);   // index
    t.put32(28, kFrameX19), t.put32(32, kFrameless32);
    const size_t compressed = 72, regular = 120;
    t.put32(36, 0x100), t.put32(40, compressed), t.put32(44, 0);
    t.put32(48, 0x1000), t.put32(52, regular), t.put32(56, 0);
    t.put32(60, 0x1400), t.put32(64, 0), t.put32(68, 0);
    t.put32(compressed, 3);
    t.put16(compressed + 4, 12), t.put16(compressed + 6, 3);   // entries
    t.put16(compressed + 8, 24), t.put16(compressed + 10, 1);  // page encodings
    t.put32(compressed + 12, 0x000 | 0u << 24);
    t.put32(compressed + 16, 0x080 | 2u << 24);
    t.put32(compressed + 20, 0x100 | 1u << 24);
    t.put32(compressed + 24, kPageLocal);
    t.put32(regular, 2);
    t.put16(regular + 4, 8), t.put16(regular + 6, 1);
    t.put32(regular + 8, 0x1000), t.put32(regular + 12, kFrameX19 | 0x002);
    return t;
}

void testLookup() {
    const Table t = sampleTable();
    struct Row {
        uint32_t offset;
        bool found;
        uint32_t function, encoding;
    };
    const Row rows[] = {
        {0x0ff, false, 0, 0},      {0x100, true, 0x100, kFrameX19},   {0x17f, true, 0x100, kFrameX19},
        {0x180, true, 0x180, kPageLocal}, {0x250, true, 0x200, kFrameless32}, {0x1000, true, 0x1000, kFrameX19 | 0x002},
        {0x13ff, true, 0x1000, kFrameX19 | 0x002}, {0x1400, false, 0, 0},
    };
    for (const Row &r : rows) {
        CompactUnwindEntry e;
        std::string error;
        const bool found = findCompactUnwind(t.bytes.data(), t.bytes.size(), r.offset, &e, &error);
        char what[64];
        snprintf(what, sizeof what, "lookup of 0x%x", r.offset);
        check(found == r.found, std::string(what) + (found ? " found an entry" : " failed: " + error));
        if (found && r.found) check(e.functionOffset == r.function && e.encoding == r.encoding, what);
    }
    Table bad = sampleTable();
    bad.put32(0, 2);
    CompactUnwindEntry e;
    std::string error;
    check(!findCompactUnwind(bad.bytes.data(), bad.bytes.size(), 0x100, &e, &error) &&
              error.find("version") != std::string::npos,
          "a table of another version is refused");
    bad = sampleTable();
    bad.put32(72 + 16, 0x080 | 3u << 24);  // past the page's one encoding
    check(!findCompactUnwind(bad.bytes.data(), bad.bytes.size(), 0x180, &e, &error) &&
              error.find("does not exist") != std::string::npos,
          "an encoding index past the page's encodings is refused");
    check(!findCompactUnwind(t.bytes.data(), 20, 0x100, &e, &error), "a table cut short is refused");
}

template <size_t N>
Arm64Stack whole(uint64_t (&words)[N]) {
    return {(uint64_t)(uintptr_t)words, (uint64_t)(uintptr_t)(words + N)};
}

Arm64Registers startRegisters(uint64_t *stack) {
    Arm64Registers r;
    for (int i = 0; i < 11; ++i) r.x[i] = 0x1900 + i;
    for (int i = 0; i < 8; ++i) r.d[i] = 0xd800 + i;
    r.sp = (uint64_t)(uintptr_t)stack;
    r.lr = 0;
    r.pc = 0xc0de;
    return r;
}

void testFrameStep() {
    // stp x29, x30 at sp+32 (the frame record, x29 = sp+32); x19 at fp-8,
    // x20 at fp-16; d8 at fp-24, d9 at fp-32.
    uint64_t stack[8] = {0xd9d9, 0xd8d8, 0x2020, 0x1919, 0xcafe0, 0x5e7a, 0, 0};
    Arm64Registers r = startRegisters(stack);
    r.x[10] = (uint64_t)(uintptr_t)&stack[4];
    std::string error;
    check(stepArm64(kArm64ModeFrame | 0x001 | 0x100, whole(stack), &r, &error), "frame step: " + error);
    check(r.x[0] == 0x1919 && r.x[1] == 0x2020, "frame step restores x19 and x20");
    check(r.d[0] == 0xd8d8 && r.d[1] == 0xd9d9, "frame step restores d8 and d9");
    check(r.x[2] == 0x1902 && r.d[2] == 0xd802, "frame step leaves unsaved registers alone");
    check(r.x[10] == 0xcafe0 && r.pc == 0x5e7a, "frame step takes x29 and the return address from the record");
    check(r.sp == (uint64_t)(uintptr_t)&stack[6], "frame step leaves SP above the record");
    Arm64Registers below = startRegisters(stack);
    below.x[10] = below.sp - 16;
    check(!stepArm64(kArm64ModeFrame, whole(stack), &below, &error), "a frame pointer below SP is refused");
    Arm64Registers above = startRegisters(stack);
    above.x[10] = (uint64_t)(uintptr_t)&stack[7];
    check(!stepArm64(kArm64ModeFrame, whole(stack), &above, &error), "a frame record past the stack's end is refused");
    Arm64Registers pairsBelow = startRegisters(stack);
    pairsBelow.x[10] = (uint64_t)(uintptr_t)&stack[2];
    check(!stepArm64(kArm64ModeFrame | 0x003, whole(stack), &pairsBelow, &error),
          "saved pairs below the stack's start are refused");
}

void testFramelessStep() {
    uint64_t stack[8] = {};
    Arm64Registers r = startRegisters(stack);
    r.lr = 0x1eaf;
    std::string error;
    check(stepArm64(kFrameless32, whole(stack), &r, &error), "frameless step: " + error);
    check(r.pc == 0x1eaf && r.sp == (uint64_t)(uintptr_t)&stack[4] && r.x[10] == 0x190a,
          "frameless step returns through x30 and pops its stack");
    check(!stepArm64(kFrameless32, whole(stack), &r, &error) && error.find("innermost") != std::string::npos,
          "a second frameless frame is refused");
    Arm64Registers big = startRegisters(stack);
    big.lr = 0x1eaf;
    check(!stepArm64(kArm64ModeFrameless | (5 << 12), whole(stack), &big, &error),
          "a frameless frame larger than the stack is refused");
    struct Refused {
        uint32_t encoding;
        const char *message;
    };
    const Refused refused[] = {
        {kArm64ModeFrameless | 0x001, "saves registers"},
        {kArm64ModeDwarf | 0x40, "DWARF"},
        {0x05000000, "unknown mode"},
        {kArm64ModeFrame | (1 << 12), "stack size"},
        {kArm64ModeFrame | 0x20, "unknown bits"},
    };
    for (const Refused &f : refused) {
        Arm64Registers s = startRegisters(stack);
        s.lr = 0x1eaf;
        s.x[10] = (uint64_t)(uintptr_t)&stack[2];
        char what[64];
        snprintf(what, sizeof what, "encoding 0x%08x is refused", f.encoding);
        check(!stepArm64(f.encoding, whole(stack), &s, &error) && error.find(f.message) != std::string::npos, what);
    }
}

}  // namespace

int main() {
    testLookup();
    testFrameStep();
    testFramelessStep();
    if (g_failures) return 1;
    printf("compact unwind: lookups and steps as expected\n");
    return 0;
}
