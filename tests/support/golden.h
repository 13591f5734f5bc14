// Golden end-to-end cases: arguments and standard input in, standard output
// and exit status out. Suites instantiate GoldenTest with a table of cases.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_vorel.h"

struct Golden {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    int status;
};

// Runs the case and checks output, status and a silent error stream.
inline void expect_golden(const Golden& g) {
    RunOutput r = run_vorel(g.args, g.input);
    EXPECT_EQ(r.out, g.out) << g.name;
    EXPECT_EQ(r.status, g.status) << g.name;
    EXPECT_EQ(r.err, "") << g.name;
}

class GoldenTest : public ::testing::TestWithParam<Golden> {};

inline std::string golden_name(const ::testing::TestParamInfo<Golden>& info) {
    return info.param.name;
}
