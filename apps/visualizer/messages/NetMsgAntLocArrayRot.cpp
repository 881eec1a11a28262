/*
 * Turns the course and clearance localizer arrays about the global z axis, each by its own angle
 * in radians. Rays are swept again only when both arrays exist, and the text form is printed in
 * every case.
 */
#include "messages/NetMsgAntLocArrayRot.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "model/Model.h"
#include "scene/WOAntennaLoc.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgAntLocArrayRot::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (view.localizerArraysExist())
    {
        for (const auto& [array, angle] : {std::pair{view.locCourseArray, course}, {view.locClearanceArray, clearance}})
        {
            // Replacing the display matrix before turning means each message sets the turn rather
            // than adding to an earlier one.
            array->getModel()->setDisplayMatrix(Mat4());
            array->getModel()->rotateAboutGlobalZ(angle);
        }
        view.resweepRays();
    }
    printTextForm(*this);
}

std::string NetMsgAntLocArrayRot::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + floatText(course) + " Clearance: " + floatText(clearance) +
           "...\n";
}

} // namespace Kelm
