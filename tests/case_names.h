// Names for table-driven cases. GoogleTest names an instance and prints its
// parameter in the test listing; unnamed, both would be the raw bytes of the
// case (heap pointers of its vectors included), different in every build.
#ifndef BOXLERP_TEST_CASE_NAMES_H
#define BOXLERP_TEST_CASE_NAMES_H

#include <string>

#include <gtest/gtest.h>

// The test-name suffix of a case that carries its own `name`.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

// The test-name suffix of a case given by two lengths: "from_5_to_3".
inline std::string lengthsName(int inLen, int outLen) {
    return "from_" + std::to_string(inLen) + "_to_" + std::to_string(outLen);
}

#endif
