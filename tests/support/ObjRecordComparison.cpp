/*
 * Checks a model record against expected lists with GoogleTest: the counts are asserted first,
 * then expectEntries walks each array entry by entry, fatally or not as RecordDifferences chooses,
 * naming the array and index on each failure.
 */
#include "tests/support/ObjRecordComparison.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace plovin::test {

namespace {

template <typename Entry>
void expectEntries(const char* name, const Entry* actual, const std::vector<Entry>& expected,
                   RecordDifferences differences) {
    // Reads actual[i] for every expected index, so the caller must first make sure the array holds
    // that many entries.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (differences == RecordDifferences::stopAtFirst) {
            ASSERT_EQ(actual[i], expected[i]) << name << " " << i;
        } else {
            EXPECT_EQ(actual[i], expected[i]) << name << " " << i;
        }
    }
}

} // namespace

void expectRecordEntries(const ObjModel& model, const std::vector<ObjVector>& vertices,
                         const std::vector<ObjVector>& normals, const std::vector<ObjFace>& faces,
                         RecordDifferences differences) {
    // The counts are asserted before any entry is read, because the loops below take the expected
    // sizes as array bounds.
    ASSERT_EQ(model.vertexCount, static_cast<std::int32_t>(vertices.size()));
    ASSERT_EQ(model.normalCount, static_cast<std::int32_t>(normals.size()));
    ASSERT_EQ(model.faceCount, static_cast<std::int32_t>(faces.size()));
    // A fatal failure in a helper only returns from the helper; ASSERT_NO_FATAL_FAILURE carries it
    // out here, so later arrays are not compared.
    ASSERT_NO_FATAL_FAILURE(expectEntries("vertex", model.vertices.get(), vertices, differences));
    ASSERT_NO_FATAL_FAILURE(expectEntries("normal", model.normals.get(), normals, differences));
    expectEntries("face", model.faces.get(), faces, differences);
}

void expectEmptyRecord(const ObjModel& model) {
    EXPECT_EQ(model.vertexCount, 0);
    EXPECT_EQ(model.normalCount, 0);
    EXPECT_EQ(model.texCoordCount, 0);
    EXPECT_EQ(model.faceCount, 0);
    EXPECT_EQ(model.vertices, nullptr);
    EXPECT_EQ(model.normals, nullptr);
    EXPECT_EQ(model.faces, nullptr);
}

} // namespace plovin::test
