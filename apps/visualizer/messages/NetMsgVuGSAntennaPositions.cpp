#include "messages/NetMsgVuGSAntennaPositions.h"

#include "core/ManagerGLView.h"
#include "scene/WOAntennaGS.h"
#include "view/GLViewVuTovk.h"

#include <vector>

namespace Kelm
{

// The array moves to the second element, and every element is taken relative to it; heights stay.
void NetMsgVuGSAntennaPositions::onMessageArrived()
{
    WOAntennaGS* array = ManagerGLView::getGLViewT<GLViewVuTovk>()->vugsGsArray;
    if (!GLViewVuTovk::objectsExist({{array, "Glide-slope-mode antenna array"}}))
        return;
    const float a = elementPositions[3];
    const float b = elementPositions[4];
    const Vector p = array->getPosition();
    array->setPosition(Vector(a, b, p.z));
    std::vector<float> elements(elementPositions.begin(), elementPositions.end());
    for (std::size_t i = 0; i < elements.size(); i += 3)
    {
        elements[i] -= a;
        elements[i + 1] -= b;
    }
    array->setElementPositions(elements, elements);
}

} // namespace Kelm
