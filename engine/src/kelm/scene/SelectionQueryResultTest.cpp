#include "scene/SelectionQueryResult.h"

#include "model/ModelDataShared.h"
#include "model/ModelTestSupport.h"
#include "scene/WO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace Kelm
{
namespace
{

// An object at (1, 2, 3) turned a quarter turn about +z, picked at world point (2, 2, 3).
struct PickedObject
{
    PickedObject()
    {
        wo->setLabel("picked one");
        // Columns look (0, 1, 0), left (-1, 0, 0), normal (0, 0, 1).
        wo->setDisplayMatrix(Mat4({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
        wo->setPosition(Vector(1, 2, 3));
    }
    ~PickedObject() { delete static_cast<IFace*>(wo); }
    WO* wo = WO::New();
};

TEST(SelectionQueryReport, FilledResultGivesEveryBlockInOrder)
{
    PickedObject object;
    SelectionQueryResult result;
    result.selectedWO = object.wo;
    result.worldPoint = Vector(2, 2, 3);
    result.pixelX = 640;
    result.pixelY = 360;
    // 1 700 000 000 s after the epoch is 2023-11-14 22:13:20 UTC.
    result.timeStamp = 17'000'000'000'000'000 + 1'234'567;
    const std::string report = result.toString();

    const std::string beforeAngles =
        "--- Selection Query Result performed at 2023-11-14 22:13:20.1234567---\n"
        "   Mouse Down at pixel: (640,360)\n"
        "   User selected World coord: (2.00000, 2.00000, 3.00000)\n"
        // One unit along world +x is one unit along the object's -left, its local -y.
        "   User selected Local Coord: (0.00000, -1.00000, 0.00000)\n"
        "   user_selected_pt_worldFrm - WO_pos_worldFrm = (1.00000, 0.00000, 0.00000)\n"
        "***Selected WO " +
        std::to_string(object.wo->getID()) +
        ", 'picked one'\n"
        "   DCM (upper 3x3, column major XYZ axes, right handed) + Global_Position (last column) (world_Frm):\n"
        "0.00000 -1.00000 0.00000 1.00000\n"
        "1.00000  0.00000 0.00000 2.00000\n"
        "0.00000  0.00000 1.00000 3.00000\n"
        "0.00000  0.00000 0.00000 1.00000\n"
        "^^^Global Position: (1.00000, 2.00000, 3.00000)\n"
        "   Roll_deg (+x_axis ccw), Pitch_deg (+y_axis cw), Yaw_deg (+z_axis ccw)\n"
        "   RPY: (";
    ASSERT_EQ(report.substr(0, beforeAngles.size()), beforeAngles) << report;
    // Pitch asin(m2) = 0 and roll 0; yaw atan2(-m1, m0) = atan2(-1, 0) = -90 (a zero may carry a sign).
    std::istringstream angles(report.substr(beforeAngles.size()));
    double roll = 1;
    double pitch = 1;
    double yaw = 0;
    char comma = 0;
    angles >> roll >> comma >> pitch >> comma >> yaw;
    EXPECT_NEAR(roll, 0, 1e-5);
    EXPECT_NEAR(pitch, 0, 1e-5);
    EXPECT_NEAR(yaw, -90, 1e-5);
    std::string rest;
    std::getline(angles, rest);
    EXPECT_EQ(rest, ")");
    EXPECT_EQ(report.substr(report.size() - 5), "\n---\n");
}

TEST(SelectionQueryReport, PartialResultsPrintOnlyTheirBlocks)
{
    SelectionQueryResult empty;
    EXPECT_EQ(empty.toString(), "---\n");

    // An object without a world point shows nothing of it.
    PickedObject object;
    empty.selectedWO = object.wo;
    EXPECT_EQ(empty.toString(), "---\n");

    SelectionQueryResult pointOnly;
    pointOnly.worldPoint = Vector(-1.5f, 0, 2);
    pointOnly.timeStamp = 0;
    EXPECT_EQ(pointOnly.toString(), "--- Selection Query Result performed at 1970-01-01 00:00:00.0000000---\n"
                                    "   Mouse Down at pixel: (0,0)\n"
                                    "   User selected World coord: (-1.50000, 0.00000, 2.00000)\n"
                                    "---\n");
}

// The second mesh of a model at (1, 2, 3), its box from (2, 0, 0) to (4, 2, 2): its centre (3, 1, 1)
// lies (2, -1, -2) from the model's position.
TEST(SelectionQueryReport, ASelectedMeshGivesItsIndexAndItsCentreFromTheModel)
{
    test::ModelWithData model;
    model.setPosition(Vector(1, 2, 3));
    model.arrive({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}},
                  {{{2, 0, 0}, {4, 0, 0}, {4, 2, 2}}, {0, 1, 2}}});
    SelectionQueryResult result;
    result.selectedMesh = model.getModelDataShared()->getMeshes().at(1);
    result.meshIndex = 1;
    EXPECT_EQ(result.toString(), "   Selected WO::Model::ModelDataShared::meshes[ 1 ].\n"
                                 "   Selected Mesh position local frame: (2.00000, -1.00000, -2.00000)\n"
                                 "---\n");
}

TEST(SelectionQueryReport, TimeStampsCountTenMillionTicksASecondSinceTheEpochInUTC)
{
    struct Case
    {
        std::int64_t ticks;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00:00.0000000"},
        {9'999'999, "1970-01-01 00:00:00.9999999"},
        // 86 400 s a day: one day and one second in.
        {864'010'000'001, "1970-01-02 00:00:01.0000001"},
        // One tick before the epoch.
        {-1, "1969-12-31 23:59:59.9999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utcTextOfTicks(c.ticks), c.text) << c.ticks;

    // A new result is stamped now.
    const auto before = std::chrono::system_clock::now().time_since_epoch();
    const SelectionQueryResult fresh;
    const auto after = std::chrono::system_clock::now().time_since_epoch();
    EXPECT_GE(fresh.timeStamp, std::chrono::duration_cast<std::chrono::microseconds>(before).count() * 10);
    EXPECT_LE(fresh.timeStamp, std::chrono::duration_cast<std::chrono::microseconds>(after).count() * 10 + 10);
}

} // namespace
} // namespace Kelm
