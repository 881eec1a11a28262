#include "messages/PlateScatterer.h"

#include "messages/CatalogText.h"
#include "messages/CatalogWire.h"

namespace Kelm
{
namespace
{

// Plate count and the three plate-list counts.
constexpr std::size_t SmallestScattererBytes = 4 * sizeof(std::uint32_t);

std::size_t floatsPerPlateOnWire(PlateGroundHeights heights)
{
    return PlateScatterer::FloatsPerPlate + (heights == PlateGroundHeights::present ? 1 : 0);
}

bool readPlates(NetMessengerStreamBuffer& buf, PlateGroundHeights heights, PlateScatterer& scatterer)
{
    const std::uint32_t plates = readCount(buf);
    if (!buf.canHold(plates, floatsPerPlateOnWire(heights) * sizeof(float)))
        return false;
    scatterer.corners.resize(std::size_t{plates} * PlateScatterer::FloatsPerPlate);
    for (std::size_t plate = 0; plate < plates; ++plate)
    {
        for (std::size_t i = 0; i < PlateScatterer::FloatsPerPlate; ++i)
            buf >> scatterer.corners[plate * PlateScatterer::FloatsPerPlate + i];
        if (heights == PlateGroundHeights::present)
        {
            float ground = 0;
            buf >> ground;
            if (ground < scatterer.groundHeight)
                scatterer.groundHeight = ground;
        }
    }
    return true;
}

std::string scattererText(std::size_t index, std::size_t count, const std::vector<float>& xyz)
{
    std::string text = "Plates in scatterer " + std::to_string(index) + " " + std::to_string(count) + "\n";
    for (std::size_t i = 0; i + 3 <= xyz.size(); i += 3)
        text += floatText(xyz[i]) + " " + floatText(xyz[i + 1]) + " " + floatText(xyz[i + 2]) + "\n";
    return text;
}

} // namespace

bool readPlateScatterers(NetMessengerStreamBuffer& buf, PlateGroundHeights heights,
                         std::vector<PlateScatterer>& scatterers)
{
    scatterers.clear();
    const std::uint32_t count = readCount(buf);
    if (!buf.canHold(count, SmallestScattererBytes))
        return false;
    scatterers.resize(count);
    for (PlateScatterer& scatterer : scatterers)
    {
        if (!readPlates(buf, heights, scatterer) || !buf.readCountedList(scatterer.addPlates) ||
            !buf.readCountedList(scatterer.subPlates) || !buf.readCountedList(scatterer.skipPlates))
            return false;
    }
    return true;
}

void writePlateScatterers(NetMessengerStreamBuffer& buf, PlateGroundHeights heights,
                          const std::vector<PlateScatterer>& scatterers)
{
    buf << static_cast<std::uint32_t>(scatterers.size());
    for (const PlateScatterer& scatterer : scatterers)
    {
        buf << static_cast<std::uint32_t>(scatterer.plateCount());
        for (std::size_t plate = 0; plate < scatterer.plateCount(); ++plate)
        {
            for (std::size_t i = 0; i < PlateScatterer::FloatsPerPlate; ++i)
                buf << scatterer.corners[plate * PlateScatterer::FloatsPerPlate + i];
            if (heights == PlateGroundHeights::present)
                buf << scatterer.groundHeight;
        }
        writeCountedList(buf, scatterer.addPlates);
        writeCountedList(buf, scatterer.subPlates);
        writeCountedList(buf, scatterer.skipPlates);
    }
}

std::string plateScatterersText(const std::vector<PlateScatterer>& scatterers)
{
    std::string text = payloadLine(std::to_string(scatterers.size()));
    for (std::size_t i = 0; i < scatterers.size(); ++i)
        text += scattererText(i, scatterers[i].plateCount(), scatterers[i].corners);
    return text;
}

std::string wireScatterersText(const std::vector<std::vector<float>>& wires)
{
    std::string text = payloadLine(std::to_string(wires.size()));
    for (std::size_t i = 0; i < wires.size(); ++i)
        text += scattererText(i, wires[i].size() / 6, wires[i]);
    return text;
}

} // namespace Kelm
