#include "messages/NetMsgCounterpoise.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

// The text goes out before the antenna is rebuilt, whose loading prints lines of its own.
void NetMsgCounterpoise::applyToScene()
{
    printTextForm(*this);
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (GLViewVuTovk::objectsExist({{view.vorAntenna, "VOR antenna"}}))
        view.setVORCounterpoise(counterpoise);
}

std::string NetMsgCounterpoise::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
