#include "macho_unwind.h"

#include "macho_unwind_frame.h"

namespace macho_unwind {

bool Memory::readStack(uintptr_t at, uintptr_t *value, std::string *error) const {
    if (at < stackBegin_ || at > stackEnd_ || stackEnd_ - at < sizeof(uintptr_t)) {
        *error = "the unwind information points at " + hex(at) + ", outside the bundle's frames (" +
                 hex(stackBegin_) + " to " + hex(stackEnd_) + ")";
        return false;
    }
    *value = macho::readAt<uintptr_t>((const uint8_t *)at, 0);
    return true;
}

bool Memory::readImage32(uintptr_t at, uint32_t *value, std::string *error) const {
    if (at < image_.begin || at > image_.end || image_.end - at < 4) {
        *error = "the unwind information points at " + hex(at) + ", outside the bundle";
        return false;
    }
    *value = macho::readAt<uint32_t>((const uint8_t *)at, 0);
    return true;
}

namespace {

// The callee-saved registers of the call site, by their DWARF numbers.
struct SavedRegister {
    int dwarf;
    uintptr_t MachoCallSite::*field;
};
#if defined(__x86_64__)
// clang-format off
const SavedRegister kSaved[] = {{3, &MachoCallSite::rbx},  {6, &MachoCallSite::rbp},  {12, &MachoCallSite::r12},
                                {13, &MachoCallSite::r13}, {14, &MachoCallSite::r14}, {15, &MachoCallSite::r15}};
// clang-format on
#elif defined(__i386__)
// clang-format off
const SavedRegister kSaved[] = {{3, &MachoCallSite::ebx}, {6, &MachoCallSite::esi}, {7, &MachoCallSite::edi},
                                {4, &MachoCallSite::ebp}};
// clang-format on
#elif defined(__aarch64__)
const SavedRegister kSaved[] = {
    // clang-format off
    {19, &MachoCallSite::x19}, {20, &MachoCallSite::x20}, {21, &MachoCallSite::x21}, {22, &MachoCallSite::x22},
    {23, &MachoCallSite::x23}, {24, &MachoCallSite::x24}, {25, &MachoCallSite::x25}, {26, &MachoCallSite::x26},
    {27, &MachoCallSite::x27}, {28, &MachoCallSite::x28}, {29, &MachoCallSite::x29}, {72, &MachoCallSite::d8},
    {73, &MachoCallSite::d9},  {74, &MachoCallSite::d10}, {75, &MachoCallSite::d11}, {76, &MachoCallSite::d12},
    {77, &MachoCallSite::d13}, {78, &MachoCallSite::d14}, {79, &MachoCallSite::d15}};
    // clang-format on
#endif
// Far more frames than the module ever has on the stack: a loop in the
// unwind information ends here.
const int kMaxFrames = 64;

// One frame up from frame, whose pc is a return address inside the bundle.
bool step(const MachoUnwindImage &image, const Memory &memory, const Frame &frame, Frame *caller, std::string *error) {
    // The call may be the last instruction of its function (a call that
    // never returns), so the function is the one holding the byte before.
    const uintptr_t address = frame.pc - 1;
    bool found = false;
    if (image.unwindInfo) {
        CompactEntry entry;
        if (!findCompactEntry(image, address, &entry, error)) return false;
        if (entry.covered) {
            uint32_t fdeOffset;
            if (entry.encoding == 0) return (*error = "its compact unwind encoding is 0 (none)"), false;
            if (isDwarfMode(entry.encoding, &fdeOffset)) {
                if (!image.ehFrame) return (*error = "a DWARF-mode encoding, and the bundle has no __eh_frame"), false;
                return stepDwarf(image, (long)fdeOffset, address, memory, frame, caller, &found, error);
            }
            return stepCompact(entry, memory, frame, caller, error);
        }
        // What the compact index does not reach, the platform's unwinder
        // looks up in __eh_frame.
    }
    if (image.ehFrame) {
        if (!stepDwarf(image, -1, address, memory, frame, caller, &found, error)) return false;
        if (found) return true;
    }
    *error = image.unwindInfo || image.ehFrame ? "no unwind information covers it"
                                               : "the bundle has no unwind information (__unwind_info or __eh_frame)";
    return false;
}

}  // namespace
}  // namespace macho_unwind

bool unwindBundleFrames(const MachoUnwindImage &image, const MachoCallSite &site, uintptr_t stackEnd,
                        MachoCallSite *caller, std::string *error) {
    using namespace macho_unwind;
#if defined(__i386__)
    if (image.unwindInfo) {
        *error = "compact unwind information (__unwind_info) in an i386 bundle is not supported";
        return false;
    }
#endif
    const Memory memory(image, site.sp, stackEnd);
    Frame frame;
    for (const SavedRegister &s : kSaved) frame.set(s.dwarf, site.*s.field);
    frame.set(kStackPointer, site.sp);
    frame.pc = site.pc;
    for (int depth = 0; frame.pc >= image.begin && frame.pc < image.end; ++depth) {
        const std::string where = "frame " + std::to_string(depth) + " at bundle offset " +
                                  hex(frame.pc - (uintptr_t)image.header);
        if (depth == kMaxFrames) return (*error = "more than " + std::to_string(kMaxFrames) + " frames in the bundle"), false;
        Frame up;
        if (!step(image, memory, frame, &up, error)) return (*error = where + ": " + *error), false;
        if (!up.known[kStackPointer] || up.reg[kStackPointer] <= frame.reg[kStackPointer])
            return (*error = where + ": the unwind information does not move the stack pointer up"), false;
        frame = up;
    }
    *caller = MachoCallSite();
    for (const SavedRegister &s : kSaved) {
        if (!frame.known[s.dwarf]) return (*error = "callee-saved register " + std::to_string(s.dwarf) + " is lost"), false;
        caller->*s.field = frame.reg[s.dwarf];
    }
    caller->sp = frame.reg[kStackPointer];
    caller->pc = frame.pc;
    return true;
}
