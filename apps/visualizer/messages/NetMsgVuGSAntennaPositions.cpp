/*
 * Places the glide-slope-mode antenna array from three element positions. The array moves to the
 * second element's x and y, and the elements are handed to it relative to that point.
 */
#include "messages/NetMsgVuGSAntennaPositions.h"

#include "core/ManagerGLView.h"
#include "scene/WOAntennaGS.h"
#include "view/GLViewVuTovk.h"

#include <vector>

namespace Kelm
{

// The array moves to the second element, and every element is taken relative to it; heights stay.
void NetMsgVuGSAntennaPositions::applyToScene()
{
    WOAntennaGS* array = ManagerGLView::getGLViewT<GLViewVuTovk>()->vugsGsArray;
    // Without an array, nothing moves and the elements are not set.
    if (!GLViewVuTovk::objectsExist({{array, "Glide-slope-mode antenna array"}}))
        return;
    const Vector p = array->getPosition();
    array->setPosition(Vector(elementPositions[3], elementPositions[4], p.z));
    const std::vector<float> elements = relativeToTheSecond(elementPositions);
    array->setElementPositions(elements, elements);
}

std::vector<float> NetMsgVuGSAntennaPositions::relativeToTheSecond(const std::array<float, 9>& xyz)
{
    std::vector<float> elements(xyz.begin(), xyz.end());
    for (std::size_t i = 0; i < elements.size(); i += 3)
    {
        // For example, elements at x 10, 12 and 14 become -2, 0 and 2; every z value stays as
        // received.
        elements[i] -= xyz[3];
        elements[i + 1] -= xyz[4];
    }
    return elements;
}

} // namespace Kelm
