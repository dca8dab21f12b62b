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
    float startSpeed;
    const char* keys;
    float speed;
    bool frozen;
};

// Names the case by its start speed and keys, with unprintable keys as hex.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    *out << "from " << keyCase.startSpeed << ": ";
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

TEST_P(PlayerKeys, PressesFromAStartSpeedGiveSpeedAndLock) {
    Player player;
    player.speed = GetParam().startSpeed;
    press(player, GetParam().keys);
    EXPECT_FLOAT_EQ(player.speed, GetParam().speed);
    EXPECT_EQ(player.frozen, GetParam().frozen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerKeys,
    testing::Values(
        // The limit is tested before the step, so the last press overshoots it.
        KeyCase{0.0f, "wwww", 0.16f, false}, KeyCase{0.0f, "wwwwww", 0.16f, false},
        KeyCase{0.0f, "ss", -0.08f, false}, KeyCase{0.0f, "sssss", -0.08f, false},
        // From rest s is tested only at 0, -0.04 and -0.08, which cannot tell
        // a backward limit of -0.075 from one of -0.05: at -0.06 s still
        // steps, at -0.075 and below it does not.
        KeyCase{-0.06f, "s", -0.10f, false}, KeyCase{-0.08f, "s", -0.08f, false},
        KeyCase{-0.075f, "s", -0.075f, false},
        // The forward limit itself: at 0.15 w does nothing, just below it steps.
        KeyCase{0.15f, "w", 0.15f, false}, KeyCase{0.14f, "w", 0.18f, false},
        // No separate brake: each key just steps the signed speed.
        KeyCase{0.0f, "wws", 0.04f, false}, KeyCase{0.0f, "ssw", -0.04f, false},
        // Only lower-case w, s and f mean anything.
        KeyCase{0.0f, "WSF x\033\r", 0.0f, false},
        // f locks w and s, and unlocks them again.
        KeyCase{0.0f, "fww", 0.0f, true}, KeyCase{0.0f, "wfwwfw", 0.08f, false},
        KeyCase{0.0f, "wfss", 0.04f, true}));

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

struct StepCase {
    float yaw;
    float speed;
    double x; // where one step from (3.25, -7.5) ends, worked out by hand
    double z;
};

// Forward is (-sin yaw, -cos yaw) on the ground: -z at yaw 0, -x at 90, +z at
// 180, +x at -90. The step uses the speed before this frame's friction, so a
// step at 0.16 moves 0.16, not 0.1585.
//
// Tolerance: the heading is converted with a single-precision factor a little
// below pi / 180, which turns it by at most 5e-7 radians up to 450 degrees, or
// 1e-7 units over a step of 0.16; rounding the position to float adds at most
// half an ulp below 8, 2.4e-7. 1e-6 covers both; a step with the speed after
// friction is 0.0015 off.
constexpr double stepTolerance = 1e-6;

void PrintTo(const StepCase& step, std::ostream* out) {
    *out << "yaw " << step.yaw << ", speed " << step.speed;
}

class PlayerStep : public testing::TestWithParam<StepCase> {};

TEST_P(PlayerStep, OneStepMovesBySpeedAlongTheHeading) {
    Player player;
    player.posX = 3.25f;
    player.posZ = -7.5f;
    player.yaw = GetParam().yaw;
    player.speed = GetParam().speed;
    player.computeMovements();
    EXPECT_NEAR(player.posX, GetParam().x, stepTolerance);
    EXPECT_NEAR(player.posZ, GetParam().z, stepTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Headings, PlayerStep,
    testing::Values(StepCase{0.0f, 0.16f, 3.25, -7.66}, StepCase{90.0f, 0.16f, 3.09, -7.5},
                    StepCase{180.0f, 0.16f, 3.25, -7.34}, StepCase{-90.0f, 0.16f, 3.41, -7.5},
                    // Backwards goes the opposite way.
                    StepCase{0.0f, -0.08f, 3.25, -7.42}, StepCase{90.0f, -0.08f, 3.33, -7.5},
                    // A turn and a quarter is a quarter: yaw is never wrapped.
                    StepCase{450.0f, 0.04f, 3.21, -7.5},
                    // sin 30 = 1/2, cos 30 = 0.8660254: 0.08 and 0.1385641.
                    StepCase{30.0f, 0.16f, 3.17, -7.6385641},
                    // sin 45 = cos 45 = 0.7071068: 0.1131371 each way.
                    StepCase{45.0f, 0.16f, 3.1368629, -7.6131371}));

// Two legs of a walk, each run until long after friction has stopped it.
// From speed v the frames move v, v - f, v - 2f, ... (each frame with the
// speed before its friction, f = 0.0015) up to the first speed of f or less,
// which moves once more and then stops. From v = 0.16 that is the speeds down
// to 0.001, 107 frames: 107 * 0.16 - f * (0 + 1 + ... + 106)
// = 17.12 - 0.0015 * 5671 = 8.6135. From v = 0.08, down to 0.0005 in 54
// frames: 54 * 0.08 - 0.0015 * 1431 = 2.1735.
//
// Tolerance: the float speed drifts from the exact one by at most half an ulp
// per subtraction (7.5e-9 below 0.25), so by k * 7.5e-9 at frame k, which sums
// to under 4.3e-5 over 107 frames; rounding the position to float costs at
// most half an ulp below 16 per frame, 4.8e-7 * 107 = 5.1e-5. 2e-4 covers both
// and stays below the smallest frame's move, 0.0005: one frame too many or too
// few, or moving with the speed after friction, fails.
constexpr double walkTolerance = 2e-4;

TEST(PlayerMovement, LongWalkCoversTheSumOfItsFrictionSlowedSpeeds) {
    Player player;
    press(player, "wwww"); // 0.16 towards -z
    for (int frame = 0; frame < 300; ++frame) {
        player.computeMovements();
    }
    EXPECT_EQ(player.speed, 0.0f);
    EXPECT_EQ(player.posX, 0.0f);
    EXPECT_NEAR(player.posZ, -8.6135, walkTolerance);

    player.mouseMotion(320 - 225, 240); // 225 pixels left: a quarter turn left
    ASSERT_FLOAT_EQ(player.yaw, 90.0f);
    press(player, "ss"); // -0.08: backwards from facing -x is towards +x
    for (int frame = 0; frame < 200; ++frame) {
        player.computeMovements();
    }
    EXPECT_EQ(player.speed, 0.0f);
    EXPECT_NEAR(player.posX, 2.1735, walkTolerance);
    EXPECT_NEAR(player.posZ, -8.6135, walkTolerance);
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
