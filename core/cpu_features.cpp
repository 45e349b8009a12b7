// cpuid and xgetbv, written as inline code: no constructor, no state and no
// helper from the compiler's runtime, on 32-bit x86 as on 64-bit.
#include "cpu_features.h"

#if defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
#define BOXLERP_X86 1
#if defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#endif

#if defined(BOXLERP_X86)

namespace {

struct Regs {
    uint32_t a, b, c, d;
};

Regs cpuid(uint32_t leaf, uint32_t sub) {
    Regs r;
#if defined(_MSC_VER) && !defined(__clang__)
    int v[4];
    __cpuidex(v, (int)leaf, (int)sub);
    r.a = (uint32_t)v[0], r.b = (uint32_t)v[1], r.c = (uint32_t)v[2], r.d = (uint32_t)v[3];
#else
    unsigned a, b, c, d;
    __cpuid_count(leaf, sub, a, b, c, d);
    r.a = a, r.b = b, r.c = c, r.d = d;
#endif
    return r;
}

// The low half of XCR0: which register states the system saves.
uint32_t savedStates() {
#if defined(_MSC_VER) && !defined(__clang__)
    return (uint32_t)_xgetbv(0);
#else
    unsigned lo, hi;
    // xgetbv by its bytes, for assemblers that predate the mnemonic.
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    return lo;
#endif
}

// Size of the level-2 data or unified cache from a deterministic cache
// parameters leaf (4 on Intel, 0x8000001D on AMD): ways x partitions x line
// size x sets, each stored less one.
int32_t level2From(uint32_t leaf) {
    for (uint32_t i = 0; i < 16; ++i) {
        const Regs r = cpuid(leaf, i);
        const uint32_t type = r.a & 0x1fu, level = (r.a >> 5) & 7u;
        if (type == 0) break;
        if (level != 2 || type == 2) continue;  // not level 2, or instructions only
        const uint32_t ways = (r.b >> 22) + 1, parts = ((r.b >> 12) & 0x3ffu) + 1, line = (r.b & 0xfffu) + 1;
        const uint32_t sets = r.c + 1;
        const uint32_t perWay = parts * line;
        if (perWay == 0 || sets > (0x7fffffffu / perWay) / ways) return 0x7fffffff;
        return (int32_t)(ways * perWay * sets);
    }
    return 0;
}

}  // namespace

CpuFacts queryCpu(CpuQuestions ask) {
    CpuFacts f;
    f.widest = kIsaScalar;
    f.l2Bytes = 0;
#if !defined(_MSC_VER) || defined(__clang__)
    if (__get_cpuid_max(0, 0) == 0) return f;  // a processor without cpuid
#endif
    const Regs id = cpuid(0, 0);
    const uint32_t maxLeaf = id.a;
    if (maxLeaf < 1) return f;
    const Regs one = cpuid(1, 0);
    if (one.d & (1u << 26)) f.widest = kIsaSse2;
    // AVX needs the processor's support (ECX bit 28) and the system's:
    // XSAVE enabled by it (bit 27) and the SSE and AVX states saved.
    if ((one.c & (1u << 27)) && (one.c & (1u << 28)) && f.widest == kIsaSse2) {
        const uint32_t states = savedStates();
        if ((states & 0x6u) == 0x6u) {
            f.widest = kIsaAvx;
            // AVX-512 Foundation (leaf 7 EBX bit 16) with the mask and both
            // halves of the upper registers saved too.
            if (maxLeaf >= 7 && (cpuid(7, 0).b & (1u << 16)) && (states & 0xe6u) == 0xe6u) f.widest = kIsaAvx512;
        }
    }
    if (ask == kAskKernel) return f;
    // "GenuineIntel" and "AuthenticAMD" (or Hygon's "HygonGenuine") by EBX.
    const bool intel = id.b == 0x756e6547u, amd = id.b == 0x68747541u || id.b == 0x6f677948u;
    if (intel && maxLeaf >= 4) f.l2Bytes = level2From(4);
    if (amd) {
        const uint32_t maxExt = cpuid(0x80000000u, 0).a;
        const bool topology = maxExt >= 0x80000001u && (cpuid(0x80000001u, 0).c & (1u << 22));
        if (maxExt >= 0x8000001Du && topology) f.l2Bytes = level2From(0x8000001Du);
        if (f.l2Bytes == 0 && maxExt >= 0x80000006u) f.l2Bytes = (int32_t)((cpuid(0x80000006u, 0).c >> 16) * 1024u);
    }
    return f;
}

#else

CpuFacts queryCpu(CpuQuestions) {
    CpuFacts f;
#if defined(__aarch64__) || defined(_M_ARM64)
    f.widest = kIsaNeon;  // part of every 64-bit Arm processor
#else
    f.widest = kIsaScalar;
#endif
    f.l2Bytes = 0;
    return f;
}

#endif
