#include "float_state.h"

#include <stdio.h>

namespace testhost {
namespace detail {

#if defined(__x86_64__) || defined(__i386__)
// MXCSR: FTZ (bit 15), round up (bits 13-14 = 10), every exception masked,
// DAZ (bit 6).
const uint32_t kHostileControl = 0x8000 | 0x4000 | 0x1F80 | 0x0040;
const uint32_t kFlagBits = 0x3F;
#elif defined(__aarch64__)
// FPCR: DN (bit 25), FZ (bit 24), round toward plus infinity (bits 22-23 = 01).
const uint32_t kHostileControl = (1u << 25) | (1u << 24) | (1u << 22);
const uint32_t kFlagBits = 0;
#else
const uint32_t kHostileControl = 0;
const uint32_t kFlagBits = 0;
#endif
// x87: round up (bits 10-11 = 10), 24-bit precision (bits 8-9 = 00), and
// the inexact exception unmasked (bit 5 clear; the others masked): the
// C runtime's ceil and floor raise it for every non-integer argument, so a
// module that leaves it unmasked, or hands back a flag raised under its own
// masks, faults.
const uint16_t kHostileX87 = 0x0800 | 0x005F;

FloatState readFloatState() {
    FloatState s;
#if defined(__x86_64__) || defined(__i386__)
    __asm__ __volatile__("stmxcsr %0" : "=m"(s.control));
#if defined(__i386__)
    uint16_t status;
    __asm__ __volatile__("fnstcw %0\n\tfnstsw %1" : "=m"(s.x87), "=m"(status));
    s.x87Pending = status & ~s.x87 & 0x3F;
#endif
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    s.control = (uint32_t)fpcr;
#endif
    return s;
}

void writeFloatState(const FloatState &s) {
#if defined(__x86_64__) || defined(__i386__)
    __asm__ __volatile__("ldmxcsr %0" : : "m"(s.control) : "memory");
#if defined(__i386__)
    // No exception flag left pending: a host that unmasks one has none, or
    // it would have faulted itself.
    __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(s.x87) : "memory");
#endif
#elif defined(__aarch64__)
    const uint64_t fpcr = s.control;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr) : "memory");
#else
    (void)s;
#endif
}

FloatState hostileFloatState() {
    FloatState s;
    s.control = kHostileControl;
#if defined(__i386__)
    s.x87 = kHostileX87;
#else
    (void)kHostileX87;
#endif
    return s;
}

bool sameControl(const FloatState &a, const FloatState &b) {
    return (a.control & ~kFlagBits) == (b.control & ~kFlagBits) && a.x87 == b.x87 &&
           a.x87Pending == b.x87Pending;
}

std::string describe(const FloatState &s) {
    char text[96];
#if defined(__aarch64__)
    snprintf(text, sizeof text, "fpcr 0x%08x", (unsigned)s.control);
#elif defined(__i386__)
    const int n = snprintf(text, sizeof text, "mxcsr 0x%04x x87 0x%04x", (unsigned)(s.control & ~kFlagBits),
                           (unsigned)s.x87);
    if (s.x87Pending && n > 0 && (size_t)n < sizeof text)
        snprintf(text + n, sizeof text - n, " with x87 exceptions 0x%02x pending", (unsigned)s.x87Pending);
#else
    snprintf(text, sizeof text, "mxcsr 0x%04x", (unsigned)(s.control & ~kFlagBits));
#endif
    return text;
}

}  // namespace detail
}  // namespace testhost
