// One step up the stack through an arm64 compact unwind encoding, as the
// Mac unwinder takes it: from the registers of a frame to those of its
// caller. Only the two encodings clang writes for the module are known:
// frame-based (the frame record at x29, saved pairs below it) and frameless
// (a leaf: return address still in x30).
#ifndef BOXLERP_MACHO_UNWIND_ARM64_H
#define BOXLERP_MACHO_UNWIND_ARM64_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// The registers an unwind restores. macho_arm64_entry.S reads and writes
// this layout at fixed offsets.
struct Arm64Registers {
    uint64_t x[11];  // 0: x19-x28, then x29 (the frame pointer)
    uint64_t lr;     // 88: x30
    uint64_t sp;     // 96
    uint64_t pc;     // 104
    uint64_t d[8];   // 112: d8-d15
};
static_assert(offsetof(Arm64Registers, d) == 112 && sizeof(Arm64Registers) == 176,
              "macho_arm64_entry.S uses these offsets");

constexpr uint32_t kArm64ModeMask = 0x0f000000;
constexpr uint32_t kArm64ModeFrameless = 0x02000000;
constexpr uint32_t kArm64ModeDwarf = 0x03000000;
constexpr uint32_t kArm64ModeFrame = 0x04000000;
constexpr uint32_t kArm64FramelessStackMask = 0x00fff000;
constexpr uint32_t kArm64SavedPairsMask = 0x00000f1f;  // x19/x20 ... x27/x28, d8/d9 ... d14/d15

// The stack the bundle's frames lie in: from SP where it called the host up
// to SP where the gate called it. Nothing outside is read.
struct Arm64Stack {
    uint64_t low, high;
};

// Steps regs from a frame of a function with this encoding to its caller's,
// reading the saved registers from the stack. The caller's x30 is unknown
// afterwards and set to 0, so a second frameless frame is refused.
bool stepArm64(uint32_t encoding, const Arm64Stack &stack, Arm64Registers *regs, std::string *error);

#endif
