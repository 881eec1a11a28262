// The fuzzer reads and writes messages but never delivers them; the handlers'
// calls into the application view end here, since the view is not linked.
#include "core/ManagerGLView.h"
#include "view/GLViewVuTovk.h"

#include <cstdlib>

namespace Kelm
{

GLView* ManagerGLView::getGLView(const std::source_location&) { std::abort(); }
void ManagerGLView::abortOnMissingView(const std::source_location&) { std::abort(); }

void GLViewVuTovk::getCurrentlyViewableWOs(std::vector<ViewableWO>&) const { std::abort(); }
WO* GLViewVuTovk::viewableWONamed(const std::string&) const { std::abort(); }
void GLViewVuTovk::navigateCameraToDstWOViaSlERP(Camera*, WO*) { std::abort(); }
void GLViewVuTovk::rotateCameraToLookAtWOViaSlERP(Camera*, WO*) { std::abort(); }
void GLViewVuTovk::moveCameraToEditableWOSubFace(unsigned) { std::abort(); }
void GLViewVuTovk::rotateCameraToEditableWOSubFace(unsigned) { std::abort(); }
void GLViewVuTovk::setOrthographicProjection() { std::abort(); }
void GLViewVuTovk::setPerspectiveProjection() { std::abort(); }
bool GLViewVuTovk::captureScreenshot(const std::string&) { std::abort(); }
void GLViewVuTovk::toggleFlightPathVisibility() { std::abort(); }

} // namespace Kelm
