/*
 * Replaces the runway with one of the new length once its model data is ready, keeping the old
 * width; with no runway it only logs the message.
 */
#include "messages/NetMsgRunwayLength.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "scene/WORunway.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

// The width carries over from the old runway's box; the new one is lifted by half its thickness.
void NetMsgRunwayLength::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    // With no runway, nothing waits for model data; only the log line is printed.
    if (!GLViewVuTovk::objectsExist({{view.runway, "Runway"}}))
    {
        printTextForm(*this);
        return;
    }
    // The action captures copies of the length and the text, not the message, so the deferred
    // action does not depend on this message.
    view.whenModelDataArrives("runway length", "Runway", [&view] { return view.runway->getModel(); },
                              [&view, length = length, text = toString()] {
                                  const Vector old = view.runway->getModel()->getBoundingBox().getLengths();
                                  // For example, a length of 3000 with an old width of 45 gives a
                                  // box of 3000 × 45 × 0.01 placed at (−1500, 0, 0.005), so one
                                  // end sits at the origin.
                                  view.replaceRunway(Vector(length, old.y, 0.01f), [](const Vector& lengths) {
                                      return Vector(-lengths.x * 0.5f, 0, lengths.z * 0.5f);
                                  });
                                  printAtOnce(text + "\n");
                              });
}

std::string NetMsgRunwayLength::toString() const { return NetMsg::toString() + payloadLine(floatText(length)); }

} // namespace Kelm
