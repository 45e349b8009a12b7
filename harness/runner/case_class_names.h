// The class names of the case format with the classic host's class numbers,
// for the tools that read case files without the test host: the Octave
// case reader and the self-test generator. (The test host keeps its own
// table with element sizes.)
#ifndef BOXLERP_CASE_CLASS_NAMES_H
#define BOXLERP_CASE_CLASS_NAMES_H

#include <string>

struct CaseClassName {
    const char *name;
    int id;
};

inline const CaseClassName kCaseClassNames[] = {
    // clang-format off
    {"logical", 3}, {"char", 4},   {"double", 6}, {"single", 7}, {"int8", 8},    {"uint8", 9},
    {"int16", 10},  {"uint16", 11}, {"int32", 12}, {"uint32", 13}, {"int64", 14}, {"uint64", 15},
    {"cell", 1},    {"struct", 2},  {"function_handle", 16},
    // clang-format on
};

inline const char *caseClassName(int id) {
    for (const CaseClassName &c : kCaseClassNames)
        if (c.id == id) return c.name;
    return "unknown";
}

inline int caseClassFromName(const std::string &name) {
    for (const CaseClassName &c : kCaseClassNames)
        if (name == c.name) return c.id;
    return -1;
}

// The one test host function the case parser needs, for a tool built
// without the test host (whose test_host.h cannot sit beside Octave's
// mex.h: both declare the host operations). Include it in one file.
#define BOXLERP_CASE_CLASSES_WITHOUT_TEST_HOST                                     \
    namespace testhost {                                                           \
    int classFromName(const std::string &name) { return caseClassFromName(name); } \
    }

#endif
