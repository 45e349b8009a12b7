// The floating-point state the module computes under, and the caller's,
// which it hands back untouched.
//
// Every result is fixed to the bit under IEEE rounding to nearest with
// subnormals kept. A host process may run with flush-to-zero, denormals-are-
// zero or another rounding direction (a library built with fast-math sets
// FTZ/DAZ for the whole process), so the module sets the defaults for its
// own arithmetic and restores the caller's state before anything leaves it:
// a return, a mexErrMsgTxt, a call into the host. The core does the same
// around its own arithmetic, so that the host's allocator always runs under
// the state the module was called with: an allocation the host refuses
// ends the call with that state in force. Every boundary is one of
// floatEnvEnter (in), floatEnvLeave (out) and underCallerState (a host
// call from inside).
//
// On 32-bit x86 the x87 control word is set too: the C runtime's ceil and
// floor may round with the x87 unit, and an unmasked x87 exception or
// another rounding direction there would change them. A double the host
// returns there comes in the x87 unit as well (see readScalar in the
// entry point).
#ifndef BOXLERP_FLOAT_ENV_H
#define BOXLERP_FLOAT_ENV_H

#include <stdint.h>

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_IX86) || defined(_M_X64))
#include <xmmintrin.h>
#endif

struct FloatEnv {
    uint32_t control;  // MXCSR on x86, FPCR on arm64
    // The whole x87 environment on 32-bit x86 (control word, status word
    // with its sticky flags, tag word), as fnstenv stores it.
    uint32_t x87[7];
};

// MXCSR: every exception masked, round to nearest, no FTZ or DAZ, no flags.
static const uint32_t kDefaultMxcsr = 0x1F80;
// x87: every exception masked, round to nearest, 53-bit significands.
static const uint16_t kDefaultX87 = 0x027F;
// FPCR: round to nearest, no flush-to-zero, no default NaN, no traps.
static const uint32_t kDefaultFpcr = 0;

// x87 values never live across these switches: the asm says it changes
// every x87 register, so the compiler keeps none there.
#define BOXLERP_X87_CLOBBERS "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"

// Enters the module's state and returns the caller's, for floatEnvLeave.
static inline FloatEnv floatEnvEnter() {
    FloatEnv caller = {};
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    const uint32_t mxcsr = kDefaultMxcsr;
    __asm__ __volatile__("stmxcsr %0\n\tldmxcsr %1" : "=m"(caller.control) : "m"(mxcsr) : "memory");
#if defined(__i386__)
    const uint16_t x87 = kDefaultX87;
    __asm__ __volatile__("fnstenv %0\n\tfnclex\n\tfldcw %1" : "=m"(caller.x87) : "m"(x87) : BOXLERP_X87_CLOBBERS);
#endif
#elif defined(__GNUC__) && defined(__aarch64__)
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    caller.control = (uint32_t)fpcr;
    const uint64_t own = kDefaultFpcr;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(own) : "memory");
#elif defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64))
    caller.control = _mm_getcsr();
    _mm_setcsr(kDefaultMxcsr);
#endif
    return caller;
}

// Leaves the module's state: hands the caller's back exactly, on 32-bit
// x86 with fldenv, so the x87 flags the module's own code raised (ceil
// raises "inexact") are gone and the caller's own are back. A flag left
// raised would fault at the caller's next x87 instruction if the caller
// unmasks it.
static inline void floatEnvLeave(const FloatEnv &caller) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __asm__ __volatile__("ldmxcsr %0" : : "m"(caller.control) : "memory");
#if defined(__i386__)
    __asm__ __volatile__("fldenv %0" : : "m"(caller.x87) : BOXLERP_X87_CLOBBERS);
#endif
#elif defined(__GNUC__) && defined(__aarch64__)
    const uint64_t fpcr = caller.control;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr) : "memory");
#elif defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64))
    // MSVC's ceil uses SSE2 on the targets it builds MEX files
    // for, so only MXCSR matters there.
    _mm_setcsr(caller.control);
#else
    (void)caller;
#endif
}

// A host call made from inside the module's state: run under the caller's
// state, then back in the module's, as
//     void *p = underCallerState(caller, [&] { return mxMalloc(n); });
// A plain function pair, not an object that restores on destruction: a
// host error leaves the call by a jump or an unwind from inside the host
// call, with the caller's state already in force, and nothing of the
// module's runs after it. Not for a call that returns a floating-point
// value: on 32-bit x86 that comes on the x87 stack and must not be rounded
// under the caller's state (see readScalar in the entry point).
template <class T> struct IsFloatingResult {
    enum { kValue = 0 };
};
template <> struct IsFloatingResult<float> {
    enum { kValue = 1 };
};
template <> struct IsFloatingResult<double> {
    enum { kValue = 1 };
};
template <> struct IsFloatingResult<long double> {
    enum { kValue = 1 };
};

template <class Call>
static inline auto underCallerState(const FloatEnv &caller, Call call) -> decltype(call()) {
    static_assert(!IsFloatingResult<decltype(call())>::kValue, "a floating-point result is read by readScalar");
    floatEnvLeave(caller);
    const auto result = call();
    // The state the host call leaves (its flags above all) is dropped:
    // the caller's saved one is what floatEnvLeave hands back at the end.
    (void)floatEnvEnter();
    return result;
}

#endif
