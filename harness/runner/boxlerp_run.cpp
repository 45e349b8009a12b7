// boxlerp-run [--module PATH] [--away-from-base] [--mex-version] [--host-mode MODES]
//             [--host-link current|legacy] [--allocation-limit BYTES] CASEFILE...
// boxlerp-run [--module PATH] [--away-from-base] [--host-mode MODES] --time SHAPE...
//
// Loads a module, runs every case of every file through the test host and
// prints what each call gave: the output array bit for bit, or the error
// text, any block it never freed and any breach of the host contract (a
// callee-saved register or the floating-point state not handed back).
// MODES (plain, or dirty-bool, unwind, float-env, misalign joined by '+')
// makes the host behave as a less polite real one may; --host-link says how
// the host finds the libraries a Mac bundle names (a current host by its run
// path, an old one by the library path its launch script set: see
// macho_link.h; other loaders know only "current"); BYTES caps every
// single allocation, beyond which the host ends the call with "Out of
// memory.", as a host short of memory does (the cases' own inputs must fit
// under it: the runner stops when it cannot make them). Exits 0 when every
// case ran, 2 on a malformed file or a module that cannot be loaded.
// --time times whole calls instead (time_calls.h). --away-from-base (the
// Windows runners) loads the module with its preferred base already taken.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "case_file.h"
#include "module_loader.h"
#include "time_calls.h"
#include "harness/testhost/test_host.h"

namespace {

mxArray *makeInput(const CaseInput &in) {
    if (in.shapeOnly) {
        std::vector<size_t> dims;
        for (int64_t d : in.dims) {
            if ((uint64_t)d > SIZE_MAX) {
                fprintf(stderr, "boxlerp-run: a shape-only dimension exceeds this host's sizes\n");
                exit(2);
            }
            dims.push_back((size_t)d);
        }
        return testhost::createShapeOnly(in.classID, dims);
    }
    // The case format keeps every input with values within 32-bit sizes.
    mxArray *a = testhost::createArray(in.classID, std::vector<int>(in.dims.begin(), in.dims.end()), in.complex);
    for (size_t i = 0; i < in.real.size(); ++i) testhost::setElement(a, false, i, in.real[i]);
    for (size_t i = 0; i < in.imag.size(); ++i) testhost::setElement(a, true, i, in.imag[i]);
    testhost::setSparse(a, in.sparse);
    return a;
}

void printArray(std::string &out, mxArray *b) {
    out += "output ";
    out += testhost::className(mxGetClassID(b));
    out += ' ';
    out += formatDims(testhost::dimensions(b));
    out += '\n';
    const size_t n = testhost::elementCount(b);
    const double *data = (const double *)testhost::realData(b);
    // Only double results are printed sample by sample; the module makes no other.
    if (mxGetClassID(b) != testhost::kDouble) return;
    for (size_t i = 0; i < n; ++i) {
        out += formatBits(data[i]);
        out += '\n';
    }
}

void runCase(const LoadedModule &module, const TestCase &tc) {
    std::vector<mxArray *> inputs;
    for (const CaseInput &in : tc.inputs) inputs.push_back(makeInput(in));
    std::vector<mxArray *> outputs((size_t)(tc.nlhs > 0 ? tc.nlhs : 1), nullptr);
    std::vector<const mxArray *> prhs(inputs.begin(), inputs.end());
    // The host passes a valid pointer even for no inputs.
    prhs.push_back(nullptr);

    const testhost::CallOutcome outcome =
        testhost::call(module.mexFunction, tc.nlhs, outputs.data(), (int)tc.inputs.size(), prhs.data());

    std::string out = "case " + tc.name + "\n";
    if (outcome.failed) {
        out += "error " + outcome.message + "\n";
    } else if (outputs[0]) {
        printArray(out, outputs[0]);
    }
    if (outcome.leakedBlocks) out += "leak " + std::to_string(outcome.leakedBlocks) + "\n";
    for (const std::string &problem : outcome.problems) out += "host " + problem + "\n";
    fwrite(out.data(), 1, out.size(), stdout);

    for (mxArray *b : outputs) testhost::destroyArray(b);
    for (mxArray *a : inputs) testhost::destroyArray(a);
}

#ifdef _WIN32
const char kAwayOption[] = " [--away-from-base]";
#else
const char kAwayOption[] = "";
#endif

int usage() {
    fprintf(stderr,
            "usage: boxlerp-run [--module PATH]%s [--mex-version] [--host-mode MODES] [--host-link current|legacy]\n"
            "                   [--allocation-limit BYTES] CASEFILE...\n"
            "       boxlerp-run [--module PATH]%s [--host-mode MODES] --time SHAPE...\n",
            kAwayOption, kAwayOption);
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    std::string modulePath = defaultModulePath(argv[0]);
    bool printVersion = false, timing = false;
#ifdef _WIN32
    bool awayFromBase = false;
#endif
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--module" && i + 1 < argc) modulePath = argv[++i];
        else if (arg == "--mex-version") printVersion = true;
        else if (arg == "--time") timing = true;
#ifdef _WIN32
        else if (arg == "--away-from-base") awayFromBase = true;
#endif
        else if (arg == "--host-mode" && i + 1 < argc) {
            unsigned modes = 0;
            if (!testhost::parseHostModes(argv[++i], &modes)) {
                fprintf(stderr, "boxlerp-run: unknown host mode in %s\n", argv[i]);
                return 2;
            }
            testhost::setHostModes(modes);
        } else if (arg == "--host-link" && i + 1 < argc) {
            if (!setHostLink(argv[++i])) {
                fprintf(stderr, "boxlerp-run: this runner's host does not link as %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--allocation-limit" && i + 1 < argc)
            testhost::setAllocationLimit((size_t)strtoull(argv[++i], nullptr, 10));
        else if (arg.size() > 1 && arg[0] == '-') return usage();
        else files.push_back(arg);
    }
    if (files.empty() && !printVersion) return usage();

    // Parse everything first: a malformed file runs nothing.
    std::vector<std::vector<TestCase>> suites;
    for (const std::string &file : timing ? std::vector<std::string>() : files) {
        std::string text, error;
        if (!readCaseFile(file, &text)) {
            fprintf(stderr, "boxlerp-run: cannot read %s\n", file.c_str());
            return 2;
        }
        std::vector<TestCase> cases;
        if (!parseCaseFile(text, &cases, &error)) {
            fprintf(stderr, "boxlerp-run: %s: %s\n", file.c_str(), error.c_str());
            return 2;
        }
        suites.push_back(std::move(cases));
    }

    LoadedModule module;
    std::string error;
#ifdef _WIN32
    const bool loaded = awayFromBase ? loadModuleAwayFromBase(modulePath, &module, &error)
                                     : loadModule(modulePath, &module, &error);
#else
    const bool loaded = loadModule(modulePath, &module, &error);
#endif
    if (!loaded) {
        fprintf(stderr, "boxlerp-run: cannot load %s: %s\n", modulePath.c_str(), error.c_str());
        return 2;
    }
    if (printVersion) printf("mexVersion %s\n", module.mexVersion ? module.mexVersion() : "none");
    if (timing) return timeCalls(module, files);
    for (const std::vector<TestCase> &cases : suites)
        for (const TestCase &tc : cases) runCase(module, tc);
    return fflush(stdout) == 0 ? 0 : 2;
}
