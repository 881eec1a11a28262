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
void NetMsgAntLocSetback::onMessageArrived()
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
            for (const auto& [array, setback] :
                 {std::pair{view.locCourseArray, course}, {view.locClearanceArray, clearance}})
            {
                const Vector p = array->getPosition();
                const Vector runwayLengths = view.runway->getModel()->getBoundingBox().getLengths();
                array->setPosition(Vector(-runwayLengths.x - setback, p.y, p.z));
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
