/*
 * Tests the time-constrained operator with a straight-line motion that moves x from 0 to 10 as t
 * runs over [0, 1], played over 5000 ms. They check that an inactive operator moves nothing, how
 * much t grows per frame, and that the frame crossing an end only clamps and stops. They also
 * cover speed and reversal, the refusal of near-zero speeds, and the deletion of replaced and
 * owned motion data.
 */
#include "camera/KelmMotionData.h"
#include "model/Model.h"
#include "scene/WOOperatorMotionSpecifierTimeConstrained.h"

#include <gtest/gtest.h>

#include <memory>

using Kelm::Mat4;
using Kelm::Vector;
using Kelm::WOOperatorMotionSpecifierTimeConstrained;

namespace
{

// Moves along x from 0 to 10 as t runs from 0 to 1; counts its own destruction.
class StraightLine final : public Kelm::KelmMotionData
{
public:
    // With no counter given, destruction is simply not counted.
    explicit StraightLine(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~StraightLine() override
    {
        if (destroyed_)
            ++*destroyed_;
    }
    Vector getPosition(double t) const override { return {static_cast<float>(10 * t), 0, 0}; }
    Mat4 getDisplayMatrix(double) const override { return Mat4(); }

private:
    int* destroyed_;
};

// The moved object is declared first, so it is destroyed after the operator that points at it
// without owning it.
struct Flight
{
    std::unique_ptr<Kelm::WO> moved{Kelm::WO::New()};
    std::unique_ptr<WOOperatorMotionSpecifierTimeConstrained> op{
        WOOperatorMotionSpecifierTimeConstrained::New(moved.get(), new StraightLine, 5000)};
};

} // namespace

TEST(MotionOperatorTest, PlaysOverItsDurationAndTheCrossingFrameOnlyStops)
{
    Flight f;
    f.op->advance(16);
    EXPECT_EQ(f.moved->getPosition(), Vector(0, 0, 0)) << "inactive: nothing moves";
    f.op->startMotion();
    f.op->advance(16);
    EXPECT_DOUBLE_EQ(f.op->getMotionParameter(), 16.0 / 5000); // 0.0032 per 16 ms frame
    EXPECT_FLOAT_EQ(f.moved->getPosition().x, 10 * 0.0032f);
    // Frames 2 to 312 make 312 frames in all: 312 × 16 = 4992 ms, so t = 0.9984 and the motion
    // stays active.
    for (int frame = 2; frame <= 312; ++frame)
        f.op->advance(16);
    EXPECT_TRUE(f.op->isMotionActive());
    EXPECT_FLOAT_EQ(f.moved->getPosition().x, 10 * 4992.0f / 5000); // 312 frames of 16 ms
    f.op->advance(16); // 5008 ms: past the end
    EXPECT_FALSE(f.op->isMotionActive());
    // Clamped to 1 even though the elapsed time alone gives 5008 / 5000.
    EXPECT_EQ(f.op->getMotionParameter(), 1);
    EXPECT_FLOAT_EQ(f.moved->getPosition().x, 10 * 4992.0f / 5000) << "the crossing frame does not move";
}

TEST(MotionOperatorTest, SpeedAndDirection)
{
    Flight f;
    f.op->setMotionPlaybackSpeed(2);
    f.op->startMotion();
    // At speed 2 each millisecond counts double: 1250 × 2 = 2500 of 5000 ms, so t = 0.5.
    f.op->advance(1250); // 2500 ms of motion
    EXPECT_DOUBLE_EQ(f.op->getMotionParameter(), 0.5);
    EXPECT_EQ(f.op->reverseMotionDirection(), -2);
    // Reversed, 1000 ms take off 2000: 2500 − 2000 = 500 ms, so t = 0.1.
    f.op->advance(1000);
    EXPECT_DOUBLE_EQ(f.op->getMotionParameter(), 0.1);
    // A further −2000 ms gives −1500 ms and t = −0.3, which clamps to 0 and stops the motion.
    f.op->advance(1000);
    EXPECT_EQ(f.op->getMotionParameter(), 0);
    EXPECT_FALSE(f.op->isMotionActive());

    // Setting t also rewinds the elapsed time to 2500 ms, so playback resumes from the middle.
    f.op->setMotionParameter(0.5);
    f.op->setMotionPlaybackSpeed(1);
    f.op->startMotion();
    f.op->advance(500); // 2500 + 500 of 5000
    EXPECT_DOUBLE_EQ(f.op->getMotionParameter(), 0.6);
    // toggleMotion returns the new state, here inactive.
    EXPECT_TRUE(f.op->toggleMotion() == false && !f.op->isMotionActive());
}

TEST(MotionOperatorTest, SpeedsTooCloseToZeroAreRefusedWithAWarning)
{
    Flight f;
    testing::internal::CaptureStdout();
    f.op->setMotionPlaybackSpeed(0);
    f.op->setMotionPlaybackSpeed(0.000009);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.op->getMotionPlaybackSpeed(), 1);
    const std::string warning =
        "WARNING: void Kelm::WOOperatorMotionSpecifier::setMotionPlaybackSpeed( double timeMultiplier )\n"
        "   user tried to set timeMultiplier to 9e-06 which is too close to zero. The\n"
        "   timeMultiplier MUST be non-zero. Use WOOperatorMotionSpecifier::stopMotion or toggleMotion to\n"
        "   pause the animation. Now returning from setter WITHOUT modifying any state.\n\n";
    EXPECT_NE(out.find(warning), std::string::npos) << out;
    EXPECT_NE(out.find("user tried to set timeMultiplier to 0 which"), std::string::npos);
    // The two warnings differ only in the printed number: "0" is one character where "9e-06" is
    // five.
    EXPECT_EQ(out.size(), 2 * warning.size() - std::string("9e-06").size() + 1) << "one warning each";
    // 1e-5 is not below the limit, so it is accepted.
    f.op->setMotionPlaybackSpeed(0.00001);
    EXPECT_EQ(f.op->getMotionPlaybackSpeed(), 0.00001);
}

TEST(MotionOperatorTest, OwnsItsMotionData)
{
    int destroyed = 0;
    auto* moved = Kelm::WO::New();
    // Raw pointers, so the test decides when each object is deleted.
    auto* op = WOOperatorMotionSpecifierTimeConstrained::New(moved, new StraightLine(&destroyed), 1000);
    op->setMotionData(new StraightLine(&destroyed));
    EXPECT_EQ(destroyed, 1) << "the replaced motion is deleted";
    delete op;
    EXPECT_EQ(destroyed, 2) << "the operator deletes its motion";
    // The operator was never started, so the object never moved.
    EXPECT_EQ(moved->getPosition(), Vector(0, 0, 0));
    delete moved;
}
