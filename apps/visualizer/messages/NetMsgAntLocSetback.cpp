/*
 * Places both localizer arrays along x, behind the runway's far end, once the runway's model data
 * is available. applyToScene first checks that the arrays and the runway exist. It then hands the
 * view a deferred step that computes each x, checks it through SceneNumbers, moves the arrays and
 * sweeps the rays.
 */
#include "messages/NetMsgAntLocSetback.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "scene/WOAntennaLoc.h"
#include "scene/WORunway.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

// Setbacks count from the runway's far end, so they wait for the runway's box.
void NetMsgAntLocSetback::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (!view.localizerArraysExist() || !GLViewVuTovk::objectsExist({{view.runway, "Runway"}}))
    {
        printTextForm(*this);
        return;
    }
    view.whenModelDataArrives(
        "localizer setback", "Runway", [&view] { return view.runway == nullptr ? nullptr : view.runway->getModel(); },
        [&view, course = course, clearance = clearance, text = toString()] {
            const float runwayLength = view.runway->getModel()->getBoundingBox().getLengths().x;
            // A runway 3000 long on x with a course setback of 300 gives x = -3300 for the course
            // array.
            const float courseX = -runwayLength - course;
            const float clearanceX = -runwayLength - clearance;
            // If the checked numbers are refused, neither array moves and nothing is printed.
            if (!SceneNumbers(ClassName).number("course array x", courseX).number("clearance array x", clearanceX).taken())
                return;
            for (const auto& [array, x] : {std::pair{view.locCourseArray, courseX}, {view.locClearanceArray, clearanceX}})
            {
                const Vector p = array->getPosition();
                array->setPosition(Vector(x, p.y, p.z));
            }
            view.resweepRays();
            printAtOnce(text + "\n");
        });
}

std::string NetMsgAntLocSetback::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + floatText(course) + " Clearence: " + floatText(clearance) +
           "...\n";
}

} // namespace Kelm
