#include "viewer/Player.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

namespace {

void press(Player& player, const std::string& keys) {
    for (const char key : keys) {
        player.keyboard(static_cast<unsigned char>(key), 0, 0);
    }
}

// Runs movement steps until the viewer stands still with a settled head,
// returning how many frames that took.
int framesUntilHeadSettles(Player& player, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        player.computeMovements();
        if (player.bobOffset == 0.0f) {
            return frame;
        }
    }
    return -1;
}

struct KeyCase {
    const char* keys;
    float speed;
    bool frozen;
};

// Names the case by its keys, with unprintable keys as hex.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    for (const char* key = keyCase.keys; *key; ++key) {
        const auto code = static_cast<unsigned char>(*key);
        if (std::isgraph(code)) {
            *out << *key;
        } else {
            *out << "<" << std::hex << static_cast<int>(code) << std::dec << ">";
        }
    }
}

class PlayerKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(PlayerKeys, PressesFromRestGiveSpeedAndLock) {
    Player player;
    press(player, GetParam().keys);
    EXPECT_FLOAT_EQ(player.speed, GetParam().speed);
    EXPECT_EQ(player.frozen, GetParam().frozen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerKeys,
    testing::Values(
        // The limit is tested before the step, so the last press overshoots it.
        KeyCase{"wwww", 0.16f, false}, KeyCase{"wwwwww", 0.16f, false},
        KeyCase{"ss", -0.08f, false}, KeyCase{"sssss", -0.08f, false},
        // No separate brake: each key just steps the signed speed.
        KeyCase{"wws", 0.04f, false}, KeyCase{"ssw", -0.04f, false},
        // Only lower-case w, s and f mean anything.
        KeyCase{"WSF x\033\r", 0.0f, false},
        // f locks w and s, and unlocks them again.
        KeyCase{"fww", 0.0f, true}, KeyCase{"wfwwfw", 0.08f, false}, KeyCase{"wfss", 0.04f, true}));

TEST(PlayerMovement, FrictionStopsSmallSpeedsInOneFrame) {
    for (const float speed : {0.0015f, -0.0015f, 0.001f, -0.0001f}) {
        Player player;
        player.speed = speed;
        player.computeMovements();
        EXPECT_EQ(player.speed, 0.0f) << "from " << speed;
    }
    Player player;
    player.speed = 0.0016f;
    player.computeMovements();
    EXPECT_FLOAT_EQ(player.speed, 0.0016f - 0.0015f);
}

TEST(PlayerMovement, StepFollowsHeadingInDoubleRoundedToFloat) {
    // Position moves with the speed before friction, by the double-precision
    // formula rounded to float.
    for (const float yaw : {0.0f, 30.0f, -75.5f, 90.0f, 181.0f, 1234.5f}) {
        for (const float speed : {0.16f, -0.08f, 0.04f}) {
            Player player;
            player.yaw = yaw;
            player.posX = 3.25f;
            player.posZ = -7.5f;
            player.speed = speed;
            player.computeMovements();
            const double heading = static_cast<double>(yaw * 0.017453292f);
            EXPECT_EQ(player.posX, static_cast<float>(3.25 - std::sin(heading) * speed));
            EXPECT_EQ(player.posZ, static_cast<float>(-7.5 - std::cos(heading) * speed));
        }
    }
}

TEST(PlayerMovement, WalkingForwardAtZeroHeadingGoesTowardsMinusZ) {
    Player player;
    press(player, "ww");
    for (int frame = 0; frame < 20; ++frame) {
        player.computeMovements();
    }
    EXPECT_EQ(player.posX, 0.0f);
    EXPECT_LT(player.posZ, -1.0f);
}

TEST(PlayerMovement, HeadBobFollowsPhaseWhileWalking) {
    Player player;
    player.speed = 0.1f;
    player.computeMovements();
    const float speedAfterFriction = 0.1f - 0.0015f;
    EXPECT_FLOAT_EQ(player.bobPhase, speedAfterFriction * 0.4f);
    EXPECT_EQ(player.bobOffset, static_cast<float>(std::sin(player.bobPhase)));

    // Walking backwards runs the phase backwards.
    const float phase = player.bobPhase;
    player.speed = -0.1f;
    player.computeMovements();
    EXPECT_LT(player.bobPhase, phase);
}

TEST(PlayerMovement, HeadSettlesOneHundredthPerFrameAtRest) {
    Player player;
    player.bobOffset = 0.5f;
    EXPECT_EQ(framesUntilHeadSettles(player, 100), 51);

    player.bobOffset = -0.5f;
    EXPECT_EQ(framesUntilHeadSettles(player, 100), 51);

    player.bobOffset = 0.009f;
    EXPECT_EQ(framesUntilHeadSettles(player, 100), 1);
}

TEST(PlayerMovement, RestartingJumpsToTheKeptPhase) {
    Player player;
    player.bobPhase = 1.2f;
    player.computeMovements();
    EXPECT_EQ(player.bobPhase, 1.2f) << "the phase is kept while standing";
    EXPECT_EQ(player.bobOffset, 0.0f);

    press(player, "w");
    player.computeMovements();
    const float phase = 1.2f + (0.04f - 0.0015f) * 0.4f;
    EXPECT_FLOAT_EQ(player.bobOffset, static_cast<float>(std::sin(phase)));
    EXPECT_GT(player.bobOffset, 0.9f);
}

TEST(PlayerPointer, FirstEventIsMeasuredFromTheFixedOrigin) {
    Player player;
    player.mouseMotion(420, 250);
    EXPECT_FLOAT_EQ(player.yaw, -40.0f);  // right turns to lower yaw
    EXPECT_FLOAT_EQ(player.pitch, -2.0f); // down tilts down
    player.mouseMotion(410, 250);
    EXPECT_FLOAT_EQ(player.yaw, -36.0f);
    EXPECT_FLOAT_EQ(player.pitch, -2.0f);
}

TEST(PlayerPointer, PitchStaysWithinLimitsForAnyJump) {
    Player player;
    for (const int y : {100000, -100000, 2000, -35000, 240, 99999, -5}) {
        player.mouseMotion(-7000, y);
        EXPECT_GE(player.pitch, -70.0f);
        EXPECT_LE(player.pitch, 70.0f);
    }
    Player up;
    up.mouseMotion(320, -100000);
    EXPECT_EQ(up.pitch, 70.0f);
    up.mouseMotion(320, -99990); // ten pixels down from the clamped pitch
    EXPECT_FLOAT_EQ(up.pitch, 68.0f);
}

TEST(PlayerPointer, YawAccumulatesWithoutWrapping) {
    Player player;
    for (int step = 1; step <= 10; ++step) {
        player.mouseMotion(320 - 1000 * step, 240);
    }
    EXPECT_FLOAT_EQ(player.yaw, 4000.0f);
}

TEST(PlayerLock, LockedPointerChangesNothingAndResumesFromLastSeen) {
    Player player;
    player.mouseMotion(330, 240);
    press(player, "f");
    player.mouseMotion(900, 700);
    EXPECT_FLOAT_EQ(player.yaw, -4.0f);
    EXPECT_EQ(player.pitch, 0.0f);
    EXPECT_EQ(player.lastMouseX, 10);
    EXPECT_EQ(player.lastMouseY, 0);

    press(player, "f");
    player.mouseMotion(340, 240); // measured from 330, the last position seen while free
    EXPECT_FLOAT_EQ(player.yaw, -8.0f);
}

TEST(PlayerLock, LockedViewerCoastsToAStopAndSettles) {
    Player player;
    press(player, "ww");
    press(player, "f");
    const float position = player.posZ;
    player.computeMovements();
    EXPECT_LT(player.posZ, position);
    EXPECT_FLOAT_EQ(player.speed, 0.08f - 0.0015f);

    for (int frame = 0; frame < 200; ++frame) {
        player.computeMovements();
    }
    EXPECT_EQ(player.speed, 0.0f);
    EXPECT_EQ(player.bobOffset, 0.0f);
    EXPECT_TRUE(player.frozen);
}

} // namespace
