// What queryCpu reads from cpuid and xgetbv, against what Linux itself
// says of the processor: the flags it enabled (which include the system's
// side of AVX and AVX-512) and the second-level cache it found.
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/cpu_features.h"

namespace {

std::string firstLineWith(const char *path, const std::string &prefix) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return line;
    return "";
}

bool hasFlag(const std::string &flags, const char *flag) {
    std::istringstream words(flags);
    std::string w;
    while (words >> w)
        if (w == flag) return true;
    return false;
}

TEST(CpuFeatures, WidestKernelMatchesTheSystemsFlags) {
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
    const std::string flags = firstLineWith("/proc/cpuinfo", "flags");
    if (flags.empty()) GTEST_SKIP() << "no /proc/cpuinfo";
    Isa want = kIsaScalar;
    if (hasFlag(flags, "sse2")) want = kIsaSse2;
    if (want == kIsaSse2 && hasFlag(flags, "avx")) want = kIsaAvx;
    if (want == kIsaAvx && hasFlag(flags, "avx512f")) want = kIsaAvx512;
    EXPECT_EQ(queryCpu().widest, want);
#else
    GTEST_SKIP() << "Linux on x86 only";
#endif
}

// AVX-512 through the tile only where the 512-bit units are full width:
// AMD from family 26 (Zen 5). Zen 4 (25) and Intel keep AVX there.
TEST(CpuFeatures, WideTileOnlyOnFullWidthUnits) {
#if defined(__linux__) && defined(__x86_64__)
    const std::string vendor = firstLineWith("/proc/cpuinfo", "vendor_id");
    const std::string family = firstLineWith("/proc/cpuinfo", "cpu family");
    if (vendor.empty() || family.empty()) GTEST_SKIP() << "no /proc/cpuinfo";
    const bool amd = vendor.find("AuthenticAMD") != std::string::npos;
    const int fam = atoi(family.c_str() + family.find(':') + 1);
    const CpuFacts f = queryCpu();
    EXPECT_EQ(f.wideTile, amd && fam >= 26 && f.widest == kIsaAvx512);
#else
    GTEST_SKIP() << "Linux on x86-64 only";
#endif
}

// The kept answer is the asked one: the same whichever question comes
// first, and a kernel-only question still reports no cache after a full one.
TEST(CpuFeatures, TheKeptAnswerIsTheFirstOne) {
    const CpuFacts kernel = queryCpu(kAskKernel), both = queryCpu(kAskKernelAndCache);
    for (int i = 0; i < 3; ++i) {
        const CpuFacts again = queryCpu(kAskKernelAndCache), alone = queryCpu(kAskKernel);
        EXPECT_EQ(again.widest, both.widest);
        EXPECT_EQ(again.l2Bytes, both.l2Bytes);
        EXPECT_EQ(again.wideTile, both.wideTile);
        EXPECT_EQ(alone.widest, kernel.widest);
        EXPECT_EQ(alone.l2Bytes, 0);
    }
}

TEST(CpuFeatures, SecondLevelCacheMatchesTheSystems) {
    const char *dir = "/sys/devices/system/cpu/cpu0/cache/index2/";
    std::string level, type, size;
    std::ifstream((std::string(dir) + "level").c_str()) >> level;
    std::ifstream((std::string(dir) + "type").c_str()) >> type;
    std::ifstream((std::string(dir) + "size").c_str()) >> size;
    if (level != "2" || type != "Unified" || size.empty() || size.back() != 'K') GTEST_SKIP() << "no level-2 cache listed";
    EXPECT_EQ(queryCpu().l2Bytes, atoi(size.c_str()) * 1024);
}

// Calls whose path has no strip ask for the kernel alone: the same kernel,
// and no cache figure that something could mistake for the processor's.
TEST(CpuFeatures, AskingForTheKernelAloneGivesTheSameKernel) {
    const CpuFacts both = queryCpu(kAskKernelAndCache), kernel = queryCpu(kAskKernel);
    EXPECT_EQ(kernel.widest, both.widest);
    EXPECT_EQ(kernel.l2Bytes, 0);
}

}  // namespace
