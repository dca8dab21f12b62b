#pragma once

#include <set>
#include <string>
#include <vector>

namespace plovin::webgl {

// Remembers the calls the layer cannot carry out (an enumerant it does not
// know, a mode it does not draw), each kind once, so that they are reported
// instead of passing as if they had worked.
class UnsupportedCallLog {
public:
    // Records "<call>(0x<value>) is not supported" unless already recorded.
    void note(const char* call, unsigned int value);
    // The messages recorded since the last call, oldest first.
    std::vector<std::string> takeNew();
    bool empty() const { return seen.empty(); }

private:
    std::set<std::string> seen;
    std::vector<std::string> fresh;
};

} // namespace plovin::webgl
