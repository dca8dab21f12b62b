#pragma once

// Model records built directly, for tests that need exact arrays without
// going through a file.

#include "model/ObjFace.h"
#include "model/ObjModel.h"
#include "model/ObjVector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plovin::test {

// A face from its four corners' indices; each list must have four entries.
ObjFace face(const std::vector<std::int32_t>& vertex, const std::vector<std::int32_t>& normal,
             const std::vector<std::int32_t>& texCoord = {0, 0, 0, 0});

// A record holding exactly the given arrays, each allocated at its size so
// that the sanitizer build catches any read past them.
std::unique_ptr<ObjModel> modelRecord(const std::vector<ObjVector>& vertices,
                                      const std::vector<ObjVector>& normals,
                                      const std::vector<ObjFace>& faces);

} // namespace plovin::test
