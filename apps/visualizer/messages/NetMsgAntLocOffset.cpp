/*
 * Moves both localizer arrays sideways to their own y offsets, keeping x and z. Rays are swept
 * again only when both arrays exist, and the text form is printed in any case.
 */
#include "messages/NetMsgAntLocOffset.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WOAntennaLoc.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgAntLocOffset::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (view.localizerArraysExist())
    {
        for (const auto& [array, y] : {std::pair{view.locCourseArray, course}, {view.locClearanceArray, clearance}})
        {
            const Vector p = array->getPosition();
            array->setPosition(Vector(p.x, y, p.z));
        }
        // Sweeping once, after both arrays have moved, uses their final positions.
        view.resweepRays();
    }
    printTextForm(*this);
}

std::string NetMsgAntLocOffset::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + floatText(course) + " Clearance: " + floatText(clearance) +
           "...\n";
}

} // namespace Kelm
