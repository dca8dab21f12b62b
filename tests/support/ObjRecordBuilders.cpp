/*
 * Builds model records in memory for tests: face() packs four corners' indices into an ObjFace,
 * and modelRecord() copies vertex, normal and face lists into a new ObjModel whose counts and
 * arrays match the lists.
 */
#include "tests/support/ObjRecordBuilders.h"

#include <algorithm>
#include <cstddef>

namespace plovin::test {

ObjFace face(const std::vector<std::int32_t>& vertex, const std::vector<std::int32_t>& normal,
             const std::vector<std::int32_t>& texCoord) {
    ObjFace f{};
    // at() throws std::out_of_range when a list has fewer than four entries; entries past the
    // fourth are ignored.
    for (std::size_t k = 0; k < 4; ++k) {
        f.vertex[k] = vertex.at(k);
        f.normal[k] = normal.at(k);
        f.texCoord[k] = texCoord.at(k);
    }
    return f;
}

std::unique_ptr<ObjModel> modelRecord(const std::vector<ObjVector>& vertices,
                                      const std::vector<ObjVector>& normals,
                                      const std::vector<ObjFace>& faces) {
    auto m = std::make_unique<ObjModel>();
    m->vertexCount = static_cast<std::int32_t>(vertices.size());
    m->normalCount = static_cast<std::int32_t>(normals.size());
    m->faceCount = static_cast<std::int32_t>(faces.size());
    // Each array is sized to its list exactly, so an empty list gives a zero-length array rather
    // than a null one.
    m->vertices = std::make_unique<ObjVector[]>(vertices.size());
    m->normals = std::make_unique<ObjVector[]>(normals.size());
    m->faces = std::make_unique<ObjFace[]>(faces.size());
    std::copy(vertices.begin(), vertices.end(), m->vertices.get());
    std::copy(normals.begin(), normals.end(), m->normals.get());
    std::copy(faces.begin(), faces.end(), m->faces.get());
    return m;
}

} // namespace plovin::test
