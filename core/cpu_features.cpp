// cpuid and xgetbv, written as inline code: no constructor and no helper
// from the compiler's runtime, on 32-bit x86 as on 64-bit. The answer is
// kept for the process in one word (keptAnswer, below): nothing else here
// is writable.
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

// AVX-512 through the tile too: processors whose 512-bit units are full
// width, AMD from family 0x1A (Zen 5). Zen 4 (0x19) splits each 512-bit
// operation in two, and Intel's server cores measured faster with AVX
// there; both keep AVX for the tile.
bool fullWidth512(const Regs &id, const Regs &one) {
    const bool amd = id.b == 0x68747541u;
    const uint32_t base = (one.a >> 8) & 0xfu;
    const uint32_t family = base == 0xfu ? base + ((one.a >> 20) & 0xffu) : base;
    return amd && family >= 0x1Au;
}

CpuFacts askCpu(CpuQuestions ask) {
    CpuFacts f;
    f.widest = kIsaScalar;
    f.l2Bytes = 0;
    f.wideTile = false;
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
            f.wideTile = f.widest == kIsaAvx512 && fullWidth512(id, one);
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

// The answer kept for the process: 0 until asked, then the bits below. An
// immutable fact, so two first calls racing compute and store the same
// value (or one without the cache, and a later call asks again): one
// aligned word, loaded and stored atomically, with no lock and no
// constructor (zero-initialised). The module's only writable data.
#if defined(_MSC_VER) && !defined(__clang__)
// MSVC: an aligned volatile long (32 bits on Windows) is read and written in
// one access on x86, which is all a relaxed atomic asks.
volatile long keptAnswer;
#else
int32_t keptAnswer;
#endif

enum : int32_t {
    kKeptIsaMask = 7,      // widest
    kKeptKernel = 1 << 3,  // widest and wideTile are known
    kKeptCache = 1 << 4,   // l2Bytes too
    kKeptWideTile = 1 << 5,
    kKeptL2Shift = 6  // l2Bytes / 1024 from this bit on
};

int32_t loadAnswer() {
#if defined(_MSC_VER) && !defined(__clang__)
    return (int32_t)keptAnswer;
#else
    return __atomic_load_n(&keptAnswer, __ATOMIC_RELAXED);
#endif
}

void storeAnswer(int32_t v) {
#if defined(_MSC_VER) && !defined(__clang__)
    keptAnswer = (long)v;
#else
    __atomic_store_n(&keptAnswer, v, __ATOMIC_RELAXED);
#endif
}

}  // namespace

CpuFacts queryCpu(CpuQuestions ask) {
    int32_t kept = loadAnswer();
    const int32_t need = ask == kAskKernel ? kKeptKernel : kKeptKernel | kKeptCache;
    if ((kept & need) != need) {
        const CpuFacts f = askCpu(ask);
        // The cache in KiB: every level-2 cache is a whole number of them,
        // and the most level2From answers (2^31 - 1 bytes) fits above the
        // flags.
        const int32_t kib = f.l2Bytes / 1024;
        kept = (int32_t)f.widest | kKeptKernel | (f.wideTile ? kKeptWideTile : 0) |
               (ask == kAskKernel ? 0 : kKeptCache | (kib << kKeptL2Shift));
        storeAnswer(kept);
    }
    CpuFacts f;
    f.widest = (Isa)(kept & kKeptIsaMask);
    f.wideTile = (kept & kKeptWideTile) != 0;
    // A call that asked for the kernel alone is told no cache, as before.
    f.l2Bytes = ask == kAskKernel ? 0 : (kept >> kKeptL2Shift) * 1024;
    return f;
}

#else

CpuFacts queryCpu(CpuQuestions) {
    CpuFacts f;
    f.wideTile = false;
#if defined(__aarch64__) || defined(_M_ARM64)
    f.widest = kIsaNeon;  // part of every 64-bit Arm processor
#else
    f.widest = kIsaScalar;
#endif
    f.l2Bytes = 0;
    return f;
}

#endif
