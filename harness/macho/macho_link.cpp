#include "macho_link.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "macho_format.h"
#include "macho_reader.h"

namespace {

using macho::kOwnArch;
using macho::kOwnCpu;

// dyld's default fallback folders, searched by leaf name when nothing else
// found the library. On a Mac they hold none of the host's libraries.
const char *const kFallbackFolders[] = {"/usr/local/lib", "/usr/lib"};

const char kRunPathPrefix[] = "@rpath/";
const char kLoaderPathPrefix[] = "@loader_path/";

bool startsWith(const std::string &s, const char *prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

std::string leafName(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "."
           : slash == 0               ? "/"
                                      : path.substr(0, slash);
}

uint32_t read32(const std::vector<uint8_t> &file, size_t at) { return macho::readAt<uint32_t>(file.data(), at); }

const char *archName(uint32_t cpu) {
    switch (cpu) {
    case macho::kCpuI386: return "i386";
    case macho::kCpuX86_64: return "x86_64";
    case macho::kCpuArm64: return "arm64";
    default: return "unknown";
    }
}

// What dyld says of a candidate file it passes over ("(no such file)"), or
// empty when it is a dylib of this architecture; then *compatibility is
// the version its LC_ID_DYLIB declares.
std::string examine(const std::string &path, uint32_t *compatibility) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "no such file";
    if (!S_ISREG(st.st_mode)) return "not a file";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 28) return "file too short";
    const uint32_t magic = read32(file, 0);
    if (magic != macho::kMagic32 && magic != macho::kMagic64) return "not a mach-o file";
    const uint32_t cpu = read32(file, 4);
    if (cpu != kOwnCpu)
        return std::string("mach-o file, but is an incompatible architecture (have '") + archName(cpu) + "', need '" +
               kOwnArch + "')";
    if (read32(file, 12) != macho::kFileDylib) return "not a dylib";
    const size_t header = magic == macho::kMagic64 ? 32 : 28;
    const uint32_t ncmds = read32(file, 16);
    size_t at = header;
    const size_t end = header + (size_t)read32(file, 20);
    if (end > file.size()) return "truncated mach-o file";
    for (uint32_t i = 0; i < ncmds && at + 8 <= end; ++i) {
        const uint32_t size = read32(file, at + 4);
        if (size < 8 || at + size > end) break;
        if (read32(file, at) == macho::kIdDylib && size >= 24) {
            *compatibility = read32(file, at + 20);
            return "";
        }
        at += size;
    }
    return "dylib without an install name (no LC_ID_DYLIB)";
}

}  // namespace

std::string machoVersionText(uint32_t packed) {
    char text[32];
    snprintf(text, sizeof text, "%u.%u.%u", packed >> 16, (packed >> 8) & 0xff, packed & 0xff);
    return text;
}

bool isMachoSystemLibrary(const std::string &installName) { return installName == "/usr/lib/libSystem.B.dylib"; }

bool findMachoLibrary(const MachoSearchPaths &paths, const std::string &bundlePath, const MachoDependency &dep,
                      MachoFoundLibrary *found, std::string *error) {
    const std::string &name = dep.installName;
    const std::string leaf = leafName(name);
    const std::string notLoaded = "Library not loaded: " + name + "\n  Referenced from: " + bundlePath + "\n  Reason: ";
    struct Candidate {
        std::string path;
        bool here;  // a file of this machine (the host's and the bundle's folders), else of the Mac's system
    };
    std::vector<Candidate> candidates;
    for (const std::string &folder : paths.libraryPath) candidates.push_back({folder + "/" + leaf, true});
    if (startsWith(name, kRunPathPrefix)) {
        for (const std::string &folder : paths.runPaths)
            candidates.push_back({folder + "/" + name.substr(strlen(kRunPathPrefix)), true});
    } else if (startsWith(name, kLoaderPathPrefix)) {
        candidates.push_back({folderOf(bundlePath) + "/" + name.substr(strlen(kLoaderPathPrefix)), true});
    } else if (name.empty() || name[0] != '/') {
        *error = notLoaded + "an install name of a kind this host does not expand";
        return false;
    } else if (isMachoSystemLibrary(name)) {
        found->path = name;
        found->system = true;
        return true;
    } else {
        // Any other absolute name: the Mac's file system here holds nothing
        // but the system libraries, so it is tried and missed without a look
        // at this machine's own folders.
        candidates.push_back({name, false});
    }
    for (const char *folder : kFallbackFolders) candidates.push_back({std::string(folder) + "/" + leaf, false});

    std::string tried;
    for (const Candidate &candidate : candidates) {
        const std::string &path = candidate.path;
        uint32_t compatibility = 0;
        const std::string why = candidate.here ? examine(path, &compatibility) : "no such file";
        if (why.empty()) {
            // All ones is the wildcard that any library satisfies.
            if (dep.compatibilityVersion != 0xffffffffu && compatibility < dep.compatibilityVersion) {
                *error = notLoaded + "Incompatible library version: " + leafName(bundlePath) + " requires version " +
                         machoVersionText(dep.compatibilityVersion) + " or later, but " + leafName(path) +
                         " provides version " + machoVersionText(compatibility);
                return false;
            }
            found->path = path;
            found->system = false;
            return true;
        }
        tried += (tried.empty() ? "'" : ", '") + path + "' (" + why + ")";
    }
    *error = notLoaded + "tried: " + tried;
    return false;
}
