#pragma once

#include <array>

// The scene's three models, in loading order; each is read from
// Data/Models/<name>.obj. The world, the model generator and the tests take
// the names from here, and the build reads the quoted names of this file for
// its install rules, so it holds no other string literals.
inline constexpr const char* spinModelName = "HR_spin";
inline constexpr const char* sphereModelName = "HR_sphere";
inline constexpr const char* torusModelName = "HR_torus";

inline constexpr std::array<const char*, 3> sceneModelNames = {spinModelName, sphereModelName,
                                                               torusModelName};
