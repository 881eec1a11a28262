/*
 * Draws three axis lines at the model's pose, routing through drawOnContextPath to the shader path
 * on 3.2 and later and to the fixed-function path before that. Both paths apply the stored line
 * width only for the draw. The shader path then resets the width to 1, and the fixed path restores
 * the previous width from the attribute stack. Picking draws the same lines in one flat colour.
 */
#include "model/MGLAxes.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "model/IndexedGeometryAxes.h"

namespace Kelm
{

MGLAxes::MGLAxes(WO* parent, const Vector& axisLengths, float width)
    : MGL(parent), lengths(axisLengths), axes(IndexedGeometryAxes::New(axisLengths)), lineWidth(width)
{
}

MGLAxes::~MGLAxes() = default;

void MGLAxes::setLineWidth(float width) { lineWidth = width; }

float MGLAxes::getLineWidth() const { return lineWidth; }

void MGLAxes::render(const Camera& cam) { drawOnContextPath(&MGLAxes::renderGL32, &MGLAxes::renderLegacy, cam); }

void MGLAxes::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    drawOnContextPath(&MGLAxes::renderSelectionGL32, &MGLAxes::renderSelectionLegacy, cam, r, g, b);
}

void MGLAxes::renderGL32(const Camera& cam)
{
    GLSLShaderDefaultIndexedGeometryLinesGL32* shader = ManagerShader::getDefaultIndexedGeometryLinesShader();
    if (shader == nullptr)
        return;
    // A core profile refuses wide lines; it keeps whatever width is current for them.
    if (ManagerOpenGLState::isCoreProfile())
    {
        // Widths up to 1 are passed on. A wider width leaves the current width in place, so the
        // lines draw thin. A profile that is neither core nor compatibility sets no width at all.
        if (lineWidth <= 1.0f)
            glLineWidth(lineWidth);
    }
    else if (ManagerOpenGLState::isCompatibilityProfile())
        glLineWidth(lineWidth);
    shader->bind(modelViewProjection(cam, getModelMatrix()));
    axes->render();
    shader->unbind();
    // The width is reset to 1 whatever was set, so later line draws do not inherit it; the test
    // checks for 1 after render.
    glLineWidth(1.0f);
}

template <typename Draw> void MGLAxes::drawLegacy(Draw draw)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Uses position followed by displayMatrix, rather than getModelMatrix as the shader path does.
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(displayMatrix.data());
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    // Saves the line state so that the pop restores the caller's width.
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(lineWidth);
    draw();
    glPopAttrib();
    glPopMatrix();
}

void MGLAxes::renderLegacy(const Camera&)
{
    drawLegacy([this] { axes->render(); });
}

void MGLAxes::renderSelectionLegacy(const Camera&, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Captures r, g and b by reference, which is fine because draw runs inside drawLegacy before
    // this function returns.
    drawLegacy([&] { axes->renderSelection(r, g, b); });
}

void MGLAxes::renderSelectionGL32(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    GLSLShaderDefaultSelectionGL32* shader = ManagerShader::getDefaultSelectionShader();
    if (shader == nullptr)
        return;
    shader->bind(modelViewProjection(cam, getModelMatrix()), r, g, b);
    axes->renderSelection(r, g, b);
    shader->unbind();
}

} // namespace Kelm
