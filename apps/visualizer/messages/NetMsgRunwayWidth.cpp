/*
 * Replaces the runway with one of the new width once its model data is ready, keeping the old
 * length; with no runway it only logs the message.
 */
#include "messages/NetMsgRunwayWidth.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "scene/WORunway.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

// The length carries over from the old runway's box, which also places the new one, on z = 0.
void NetMsgRunwayWidth::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    // With no runway, nothing waits for model data; only the log line is printed.
    if (!GLViewVuTovk::objectsExist({{view.runway, "Runway"}}))
    {
        printTextForm(*this);
        return;
    }
    view.whenModelDataArrives("runway width", "Runway", [&view] { return view.runway->getModel(); },
                              [&view, width = width, text = toString()] {
                                  const Vector old = view.runway->getModel()->getBoundingBox().getLengths();
                                  // For example, a width of 60 with an old length of 3000 gives a
                                  // box of 3000 × 60 × 0.01 at (−1500, 0, 0); unlike the length
                                  // message, the box is not lifted by half its thickness.
                                  view.replaceRunway(Vector(old.x, width, 0.01f), [old](const Vector&) {
                                      return Vector(-old.x * 0.5f, 0, 0);
                                  });
                                  printAtOnce(text + "\n");
                              });
}

std::string NetMsgRunwayWidth::toString() const { return NetMsg::toString() + payloadLine(floatText(width)); }

} // namespace Kelm
