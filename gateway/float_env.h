// The floating-point state the module computes under, and the caller's,
// which it hands back untouched.
//
// Every result is fixed to the bit under IEEE rounding to nearest with
// subnormals kept. A host process may run with flush-to-zero, denormals-are-
// zero or another rounding direction (a library built with fast-math sets
// FTZ/DAZ for the whole process), so the module sets the defaults for its
// own arithmetic and restores the caller's state before anything leaves it:
// a return, a mexErrMsgTxt, a call into the host.
//
// On 32-bit x86 the x87 control word is set too: the C runtime's ceil and
// floor may round with the x87 unit, and an unmasked x87 exception or
// another rounding direction there would change them.
#ifndef BOXLERP_FLOAT_ENV_H
#define BOXLERP_FLOAT_ENV_H

#include <stdint.h>

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_IX86) || defined(_M_X64))
#include <xmmintrin.h>
#endif

struct FloatEnv {
    uint32_t control;  // MXCSR on x86, FPCR on arm64
    uint16_t x87;      // x87 control word (32-bit x86 only)
};

// MXCSR: every exception masked, round to nearest, no FTZ or DAZ, no flags.
static const uint32_t kDefaultMxcsr = 0x1F80;
// x87: every exception masked, round to nearest, 53-bit significands.
static const uint16_t kDefaultX87 = 0x027F;
// FPCR: round to nearest, no flush-to-zero, no default NaN, no traps.
static const uint32_t kDefaultFpcr = 0;

static inline FloatEnv floatEnvRead() {
    FloatEnv env = {0, 0};
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __asm__ __volatile__("stmxcsr %0" : "=m"(env.control));
#if defined(__i386__)
    __asm__ __volatile__("fnstcw %0" : "=m"(env.x87));
#endif
#elif defined(__GNUC__) && defined(__aarch64__)
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    env.control = (uint32_t)fpcr;
#elif defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64))
    // MSVC's ceil and floor use SSE2 on the targets it builds MEX files
    // for, so only MXCSR matters there.
    env.control = _mm_getcsr();
#endif
    return env;
}

static inline void floatEnvWrite(FloatEnv env) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __asm__ __volatile__("ldmxcsr %0" : : "m"(env.control) : "memory");
#if defined(__i386__)
    // The x87 exception flags stay in the status word when the control word
    // changes: one raised under the module's masks (ceil and floor raise
    // "inexact") would fault at the caller's next x87 instruction if the
    // caller unmasks it. MXCSR needs no such care: its flags are written
    // back with the caller's own, and SSE traps only in an operation.
    __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(env.x87) : "memory");
#endif
#elif defined(__GNUC__) && defined(__aarch64__)
    const uint64_t fpcr = env.control;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr) : "memory");
#elif defined(_MSC_VER) && (defined(_M_IX86) || defined(_M_X64))
    _mm_setcsr(env.control);
#else
    (void)env;
#endif
}

// Switches to the module's state and gives back the caller's.
static inline FloatEnv floatEnvEnter() {
    const FloatEnv caller = floatEnvRead();
#if defined(__aarch64__) || defined(_M_ARM64)
    const FloatEnv own = {kDefaultFpcr, 0};
#else
    const FloatEnv own = {kDefaultMxcsr, kDefaultX87};
#endif
    floatEnvWrite(own);
    return caller;
}

#endif
