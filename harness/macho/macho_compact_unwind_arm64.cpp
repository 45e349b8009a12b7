// The arm64 compact unwind encodings, as clang writes them for the module:
// a frame-based function (its frame record, the caller's x29 and return
// address, at x29, and the callee-saved pairs it keeps right below it) and
// a frameless leaf (its return address still in x30, its stack size in the
// encoding). A DWARF-mode encoding is handed to __eh_frame before this.
#include "macho_unwind_frame.h"

namespace macho_unwind {
namespace {

constexpr uint32_t kModeMask = 0x0f000000;
constexpr uint32_t kModeFrameless = 0x02000000;
constexpr uint32_t kModeFrame = 0x04000000;
constexpr uint32_t kFramelessStackMask = 0x00fff000;
constexpr uint32_t kPairsMask = 0x00000f1f;

// The saved pairs in the order the encoding's bits list them and a
// prologue stores them from the frame record down, each pair's first
// register at the higher address; DWARF numbers.
struct Pair {
    uint32_t bit;
    int first;
};
constexpr Pair kPairs[] = {
    // clang-format off
    {0x001, 19}, {0x002, 21}, {0x004, 23}, {0x008, 25}, {0x010, 27},
    {0x100, 72}, {0x200, 74}, {0x400, 76}, {0x800, 78},
    // clang-format on
};

}  // namespace

bool stepCompactArm64(const CompactEntry &entry, const Memory &memory, const Frame &frame, Frame *caller,
                      std::string *error) {
    const uint32_t e = entry.encoding;
    *caller = frame;
    // What the callee may change is not known in its caller.
    caller->known[kReturnAddress] = false;
    switch (e & kModeMask) {
    case kModeFrame: {
        if (e & ~(kModeMask | kPairsMask)) return (*error = "frame-based encoding " + hex(e) + " has unknown bits"), false;
        if (!frame.known[kFramePointer]) return (*error = "frame-based function with an unknown x29"), false;
        const uintptr_t fp = frame.reg[kFramePointer];
        uintptr_t slot = fp - 8;
        for (const Pair &p : kPairs) {
            if (!(e & p.bit)) continue;
            uintptr_t first, second;
            if (!memory.readStack(slot, &first, error) || !memory.readStack(slot - 8, &second, error)) return false;
            caller->set(p.first, first);
            caller->set(p.first + 1, second);
            slot -= 16;
        }
        uintptr_t savedFp, returnAddress;
        if (!memory.readStack(fp, &savedFp, error) || !memory.readStack(fp + 8, &returnAddress, error)) return false;
        caller->set(kFramePointer, savedFp);
        caller->set(kStackPointer, fp + 16);
        caller->pc = returnAddress;
        return true;
    }
    case kModeFrameless: {
        // A leaf saves no pairs: with no frame record there is nothing to
        // find them by.
        if (e & ~(kModeMask | kFramelessStackMask))
            return (*error = "frameless encoding " + hex(e) + " saves registers or has unknown bits"), false;
        if (!frame.known[kReturnAddress])
            return (*error = "frameless function above the innermost frame: its return address is lost"), false;
        if (!frame.known[kStackPointer]) return (*error = "frameless function with an unknown stack pointer"), false;
        const uintptr_t size = 16 * (uintptr_t)((e & kFramelessStackMask) >> 12);
        uintptr_t top;  // the frame must lie on the bundle's stack
        if (size && !memory.readStack(frame.reg[kStackPointer] + size - 8, &top, error)) return false;
        caller->set(kStackPointer, frame.reg[kStackPointer] + size);
        caller->pc = frame.reg[kReturnAddress];
        return true;
    }
    default:
        *error = "compact unwind encoding " + hex(e) + " is of a mode not supported";
        return false;
    }
}

}  // namespace macho_unwind
