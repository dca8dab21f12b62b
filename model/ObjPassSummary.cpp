#include "model/ObjPassSummary.h"

#include "platform/SystemRandom.h"

#include <new>

// Header-only: every platform compiles the same code into the reader, and
// the program needs no xxHash library at run time.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// The run's key: XXH3's secret of the default size, random bytes.
struct SummaryKey {
    unsigned char secret[XXH3_SECRET_DEFAULT_SIZE];

    SummaryKey() { randomKeyBytes(secret, sizeof secret); }
};

// Drawn at the first summary of the run and kept to the end.
const SummaryKey& runKey() {
    static const SummaryKey key;
    return key;
}

} // namespace

ObjPassSummary::ObjPassSummary() : hashState() {
    static_assert(sizeof(XXH3_state_t) <= hashStateSize &&
                      alignof(XXH3_state_t) <= hashStateAlignment,
                  "xxHash's state fits the bytes kept for it");
    auto* state = new (hashState) XXH3_state_t;
    const SummaryKey& key = runKey();
    XXH3_64bits_reset_withSecret(state, key.secret, sizeof key.secret);
}

void ObjPassSummary::add(const char* bytes, std::size_t count) {
    byteCount += count;
    XXH3_64bits_update(std::launder(reinterpret_cast<XXH3_state_t*>(hashState)), bytes, count);
}

std::uint64_t ObjPassSummary::hash() const {
    return XXH3_64bits_digest(std::launder(reinterpret_cast<const XXH3_state_t*>(hashState)));
}

bool ObjPassSummary::operator==(const ObjPassSummary& other) const {
    return byteCount == other.byteCount && hash() == other.hash();
}
