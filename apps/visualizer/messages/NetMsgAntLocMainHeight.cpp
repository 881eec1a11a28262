/*
 * Sets each localizer array's main height and stands it at half that height. It also recolours the
 * arrays, sweeps the rays again and prints the text form, even when the arrays are missing.
 */
#include "messages/NetMsgAntLocMainHeight.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WOAntennaLoc.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

// Each array stands at half its height; the clearance elements turn yellow.
void NetMsgAntLocMainHeight::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (view.localizerArraysExist())
    {
        const kelmColor4ub orange(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}, std::uint8_t{255});
        const kelmColor4ub yellow(std::uint8_t{255}, std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{255});
        // Each tuple pairs an array with its height and colour; a course height of 3 puts that
        // array's z at 1.5 while x and y stay.
        for (const auto& [array, height, colour] :
             {std::tuple{view.locCourseArray, course, orange}, {view.locClearanceArray, clearance, yellow}})
        {
            const Vector p = array->getPosition();
            array->setPosition(Vector(p.x, p.y, height * 0.5f));
            array->setMainHeight(height);
            array->setColor(colour);
        }
        // Rays are swept once, after both arrays have their new heights.
        view.resweepRays();
    }
    printTextForm(*this);
}

std::string NetMsgAntLocMainHeight::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + floatText(course) + " Clearance: " + floatText(clearance) +
           "...\n";
}

} // namespace Kelm
