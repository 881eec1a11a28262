/*
 * Builds the text report of one pick, stamped with the time taken at construction. It prints
 * blocks for the world point, the picked object's frames and pose, and the picked mesh, each only
 * when its inputs are set.
 */
#include "scene/SelectionQueryResult.h"

#include "model/Model.h"
#include "model/ModelMesh.h"
#include "scene/WO.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <sstream>

namespace Kelm
{

namespace
{

// Each tick is 100 nanoseconds.
constexpr std::int64_t ticksPerSecond = 10'000'000;

} // namespace

// The cast to ticks truncates, dropping any finer part of the clock.
SelectionQueryResult::SelectionQueryResult()
    : timeStamp(std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, ticksPerSecond>>>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count())
{
}

std::string utcTextOfTicks(std::int64_t ticks)
{
    // Floor division, so that a moment before the epoch keeps a fraction from 0 up.
    std::int64_t seconds = ticks / ticksPerSecond;
    std::int64_t fraction = ticks % ticksPerSecond;
    // Example: -1 tick gives seconds 0 and fraction -1, corrected to fraction 9 999 999 and
    // seconds -1, which prints as 23:59:59.9999999 on the eve of the epoch.
    if (fraction < 0)
    {
        fraction += ticksPerSecond;
        --seconds;
    }
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%F %T", &utc);
    // The fraction is zero-padded to seven digits, so 1 prints as 0000001.
    return fmt::format("{:s}.{:07d}", std::string(text, length), fraction);
}

std::string SelectionQueryResult::toString() const
{
    std::ostringstream out;
    if (worldPoint)
    {
        out << "--- Selection Query Result performed at " << utcTextOfTicks(timeStamp) << "---\n"
            << "   Mouse Down at pixel: (" << pixelX << "," << pixelY << ")\n"
            << "   User selected World coord: " << worldPoint->toStringWithPrecision(5) << "\n";
    }
    // The object block also needs the world point, as the local coordinates and the offset are
    // derived from it.
    if (selectedWO != nullptr && worldPoint)
    {
        // The pose is column-major, so elements 12 to 14 are the position column.
        const Mat4 pose = selectedWO->getPose();
        const Vector local = selectedWO->getModel()->transformToLocal(*worldPoint);
        out << "   User selected Local Coord: " << local.toStringWithPrecision(5) << "\n"
            << "   user_selected_pt_worldFrm - WO_pos_worldFrm = "
            << (*worldPoint - selectedWO->getPosition()).toStringWithPrecision(5) << "\n"
            << "***Selected WO " << selectedWO->getID() << ", '" << selectedWO->getLabel() << "'\n"
            << "   DCM (upper 3x3, column major XYZ axes, right handed) + Global_Position (last column) (world_Frm):\n"
            << pose.toString(5) << "^^^Global Position: "
            << Vector(pose[12], pose[13], pose[14]).toStringWithPrecision(5) << "\n"
            << "   Roll_deg (+x_axis ccw), Pitch_deg (+y_axis cw), Yaw_deg (+z_axis ccw)\n"
            << "   RPY: " << pose.toRollPitchYawDeg().toStringWithPrecision(5) << "\n";
    }
    // The mesh block stands alone; a missing meshIndex prints as 0.
    if (selectedMesh != nullptr)
        out << "   Selected WO::Model::ModelDataShared::meshes[ " << meshIndex.value_or(0) << " ].\n"
            << "   Selected Mesh position local frame: "
            << selectedMesh->getCenterRelativeToModel().toStringWithPrecision(5) << "\n";
    // Always closes the report, so an empty result gives just ---.
    out << "---\n";
    return out.str();
}

} // namespace Kelm
