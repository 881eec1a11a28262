#include "messages/NetMsgAntLocElementPositions.h"

#include "core/ManagerGLView.h"
#include "math/Mat4T.h"
#include "messages/CatalogText.h"
#include "model/Model.h"
#include "scene/WOAntennaLoc.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

namespace
{
const kelmColor4ub orange(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}, std::uint8_t{255});
const kelmColor4ub blue(std::uint8_t{0}, std::uint8_t{128}, std::uint8_t{255}, std::uint8_t{255});

kelmColor4ub withAlpha(kelmColor4ub c, std::uint8_t alpha)
{
    c.a = alpha;
    return c;
}

WOAntennaLoc* rebuiltArray(const std::vector<float>& elements, const Vector& at, const Mat4& orientation,
                           const std::string& label, const kelmColor4ub& lineColour, const kelmColor4ub& colour)
{
    WOAntennaLoc* array = WOAntennaLoc::New(elements, 2 * at.z);
    array->setPosition(at);
    array->getModel()->setDisplayMatrix(orientation);
    array->setLineColor(lineColour);
    array->setColor(colour);
    array->setLabel(label);
    return array;
}
} // namespace

// Both arrays are built anew where the old ones stood and turned as they were; an array stands at
// half its main height, so the new one takes twice the old one's z.
void NetMsgAntLocElementPositions::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (!view.localizerArraysExist())
    {
        printTextForm(*this);
        return;
    }
    const Vector p = view.locCourseArray->getPosition();
    const Mat4 m = view.locCourseArray->getModel()->getDisplayMatrixCopy();
    const std::string courseLabel = view.locCourseArray->getLabel();
    view.removeLocCourseArray();
    view.locCourseArray = rebuiltArray(courseElements, p, m, courseLabel, withAlpha(orange, 128), orange);
    view.addLocCourseArray();

    Vector q = view.locClearanceArray->getPosition();
    const Mat4 n = view.locClearanceArray->getModel()->getDisplayMatrixCopy();
    const std::string clearanceLabel = view.locClearanceArray->getLabel();
    view.removeLocClearanceArray();
    // Two arrays at one point would hide each other: the clearance array steps along its own x axis.
    const Vector apart = q - p;
    if (apart.x * apart.x + apart.y * apart.y + apart.z * apart.z < 0.05f)
        q += Vector(n.at(0, 0) + n.at(3, 0), n.at(0, 1) + n.at(3, 1), n.at(0, 2) + n.at(3, 2)) * 0.05f;
    view.locClearanceArray = rebuiltArray(clearanceElements, q, n, clearanceLabel, withAlpha(blue, 128), blue);
    view.addLocClearanceArray();
    view.resweepRays();

    printTextForm(*this);
}

std::string NetMsgAntLocElementPositions::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(courseElements.size() / 3)) +
           "   Clearance: " + std::to_string(clearanceElements.size() / 3) + "...\n";
}

} // namespace Kelm
