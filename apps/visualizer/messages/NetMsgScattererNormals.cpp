/*
 * Shows or hides normals on the first skin of every scatterer the view holds, then logs the
 * message with its value printed as a signed number.
 */
#include "messages/NetMsgScattererNormals.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/WO.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgScattererNormals::onMessageArrived()
{
    // Every scatterer is changed the same way; zero shows the normals and any other value hides
    // them.
    for (WO* plates : ManagerGLView::getGLViewT<GLViewVuTovk>()->scatterers)
        plates->getModel()->getSkin(0).setShowNormals(normalsHidden == 0);
    printTextForm(*this);
}

std::string NetMsgScattererNormals::toString() const
{
    return NetMsg::toString() + payloadLine(signedText(normalsHidden));
}

} // namespace Kelm
