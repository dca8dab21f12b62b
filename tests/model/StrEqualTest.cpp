/*
 * Checks that strEqual and Object::StrEqual give the same answer for each case in one table: 1
 * when the first n characters of the two arrays match, else 0. The cases show that the comparison
 * continues past terminators that match, so 'x' against 'y' after them still gives 0, and that an
 * n of zero or less gives 1.
 */
#include "model/StrEqual.h"
#include "model/Object.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct StrEqualCase {
    const char* label;
    // Both operands hold embedded terminators where a case needs them.
    const char a[4];
    const char b[4];
    // The case's n never goes above 3, so the comparison stays inside the four-byte arrays.
    int n;
    int expected;
};

// Lets gtest name a failing case by its label instead of dumping its bytes.
void PrintTo(const StrEqualCase& c, std::ostream* out) {
    *out << c.label;
}

class StrEqualTable : public testing::TestWithParam<StrEqualCase> {};

// The reader's comparison, and the model class's method that forwards to it.
TEST_P(StrEqualTable, ComparesExactlyTheFirstNCharacters) {
    const StrEqualCase& c = GetParam();
    EXPECT_EQ(strEqual(c.a, c.b, c.n), c.expected);
    EXPECT_EQ(Object::StrEqual(c.a, c.b, c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrEqualTable,
    testing::Values(StrEqualCase{"SamePrefix", "v 1", "v 2", 2, 1},
                    StrEqualCase{"DifferInSecondCharacter", "vn", "v ", 2, 0},
                    StrEqualCase{"DifferOnlyAfterN", "ab", "ac", 1, 1},
                    StrEqualCase{"ShorterStringEndsBeforeN", "v", "v ", 2, 0},
                    StrEqualCase{
                        "GoesOnPastEqualTerminators", {'a', '\0', 'x'}, {'a', '\0', 'y'}, 3, 0},
                    StrEqualCase{"EqualPastTerminators", {'a', '\0', 'x'}, {'a', '\0', 'x'}, 3, 1},
                    StrEqualCase{"ZeroLengthIsEqual", "ab", "cd", 0, 1},
                    StrEqualCase{"NegativeLengthIsEqual", "ab", "cd", -3, 1}),
    [](const testing::TestParamInfo<StrEqualCase>& caseInfo) {
        // Each label becomes a test name, so labels must be unique and made of letters, digits and
        // underscores only.
        return std::string(caseInfo.param.label);
    });

} // namespace
