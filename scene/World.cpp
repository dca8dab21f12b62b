#include "scene/World.h"

void World::draw() {}
