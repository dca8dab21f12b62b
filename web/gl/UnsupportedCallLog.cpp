/*
 * Deduplicates messages through seen and queues first occurrences in fresh, which takeNew hands
 * out and empties.
 */
#include "UnsupportedCallLog.h"

#include <cstdio>
#include <utility>

namespace plovin::webgl {

void UnsupportedCallLog::note(const char* call, unsigned int value) {
    char message[96];
    // A message longer than 95 characters is cut short, and duplicates are judged on the cut text.
    std::snprintf(message, sizeof message, "%s(0x%04X) is not supported", call, value);
    if (seen.insert(message).second) {
        fresh.emplace_back(message);
    }
}

std::vector<std::string> UnsupportedCallLog::takeNew() {
    return std::exchange(fresh, {});
}

} // namespace plovin::webgl
