/*
 * Draws an FTGLString as a model: the text's pixel box is scaled to the model's width and
 * flattened onto its XY plane, centred on the origin. The height follows the text's aspect and is
 * recomputed by updateSize whenever the text changes, along with the offset of the text's minimum
 * corner and the size of a quad. That quad, shifted by the offset, is what selection picking draws
 * in the pick colour. New constructs and then calls onCreate, which builds the skin with the font
 * atlas and, on 3.2 or later, a distance-field font shader.
 */
#include "gui/MGLFTGLString.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderFontDistanceFieldGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gui/FTGLString.h"
#include "model/IndexedGeometryQuad.h"

#include <GL/glew.h>

#include <cmath>
#include <iostream>
#include <source_location>

namespace Kelm
{

namespace
{

// Model units per font pixel for a text box length; 0 for an empty (or degenerate) box.
float unitsPerPixel(float modelLength, float textLength)
{
    // std::isnormal rejects zero, subnormal, infinite and NaN lengths. For example, a width of 10
    // over a text length of 200 gives 0.05.
    return std::isnormal(textLength) ? modelLength / textLength : 0.0f;
}

// The matrix followed by a translation by v.
Mat4 translated(const Mat4& m, const Vector& v)
{
    Mat4 result = m;
    // Column 3 holds the translation, so it gains the first three columns weighted by v; for
    // example, v = (2, 0, 0) adds twice the x column.
    for (std::size_t row = 0; row < 3; ++row)
        result.at(3, row) = m.at(0, row) * v.x + m.at(1, row) * v.y + m.at(2, row) * v.z + m.at(3, row);
    return result;
}

} // namespace

MGLFTGLString* MGLFTGLString::New(WO* parent, FTGLString* text, float width, float height)
{
    // onCreate runs after construction so that a subclass's override is the one called, which a
    // call from the constructor would not give.
    auto* model = new MGLFTGLString(parent, text, width, height);
    model->onCreate(width, height);
    return model;
}

MGLFTGLString::MGLFTGLString(WO* parent, FTGLString* string, float w, float h)
    : MGL(parent), height(h), width(w), text(string)
{
}

// The quad and the string go before the skins and the model part.
MGLFTGLString::~MGLFTGLString()
{
    quad.reset();
    text.reset();
}

void MGLFTGLString::onCreate(float w, float h)
{
    width = w;
    height = h;
    ModelMeshSkin skin;
    if (skin.getTextures().empty())
        skin.getTextures().push_back(text->getAtlasTexture());
    else
        skin.getTextures().front() = text->getAtlasTexture();
    // On older contexts the skin has no shader, fontShader stays null and render draws no text.
    if (ManagerOpenGLState::isGL32OrGreater())
        if (auto* shader = GLSLShaderFontDistanceFieldGL32::New(); shader != nullptr)
        {
            shader->setFontColor(kelmColor4f(0.7f, 0.7f, 0.2f, 1.0f));
            skin.setShader(shader);
        }
    skins.push_back(std::move(skin));
    // Null when the skin's shader is not the font shader.
    fontShader = dynamic_cast<GLSLShaderFontDistanceFieldGL32*>(skins.back().getShader());

    quad.reset(IndexedGeometryQuad::New(XY, width, height, Vector(1, 1, 1), true, false, false));
    boundingBox.setLengthsAndCenter(Vector(width, height, 0), Vector(0, 0, 0));
    const std::wstring current = text->getWideText();
    text->setText(current);
    // Replaces the height passed in with one from the text's aspect.
    updateSize();
}

void MGLFTGLString::setText(const std::string& utf8)
{
    text->setText(utf8);
    updateSize();
}

std::string MGLFTGLString::getText() const { return text->getText(); }

void MGLFTGLString::updateSize()
{
    const BoundingBox& textBox = text->getBoundingBox();
    const float s = unitsPerPixel(width, textBox.getLengths().x);
    // For example, a text box of 200 by 40 pixels at width 10 gives s = 0.05 and a height of 2.
    height = s * textBox.getLengths().y;
    // The text's minimum corner in model units; read from the box itself, so that it needs no
    // render target.
    textOffset = Vector(textBox.getMin().x * s, textBox.getMin().y * s, 0);
    boundingBox.setLengthsAndCenter(Vector(width, height, 0), Vector(0, 0, 0));
    quad->setSize(width, height);
}

Mat4 MGLFTGLString::offsetModelMatrix() const { return translated(getModelMatrix(), textOffset); }

void MGLFTGLString::render(const Camera& cam)
{
    // at() throws when currentSkin is past the end of the skins.
    ModelMeshSkin& skin = skins.at(currentSkin);
    skin.bind();
    // The text's box flattened onto the model's XY plane, width by height, centred on the origin.
    const Mat4 m = getModelMatrix();
    const Vector textLengths = text->getBoundingBox().getLengths();
    const float sx = unitsPerPixel(width, textLengths.x);
    const float sy = unitsPerPixel(height, textLengths.y);
    // With width 10, height 2 and the 200 by 40 box, text pixel (0, 0) lands at (-5, -1) and (200,
    // 40) at (5, 1). Zeroing column 2 drops any z of the glyphs.
    Mat4 t = m;
    for (std::size_t row = 0; row < 3; ++row)
    {
        t.at(0, row) = m.at(0, row) * sx;
        t.at(1, row) = m.at(1, row) * sy;
        t.at(2, row) = 0.0f;
        t.at(3, row) = m.at(0, row) * (-width / 2) + m.at(1, row) * (-height / 2) + m.at(3, row);
    }
    const Mat4 projectionView = cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix();
    if (ManagerOpenGLState::isGL32OrGreater())
        if (auto* shader = dynamic_cast<GLSLShaderDefaultGL32*>(skin.getShader()); shader != nullptr)
        {
            shader->setMVPMatrix(projectionView * t);
            shader->setTexMatrix(skin.getTextures().empty() ? Mat4() : skin.getTextures().front().getTexMatrix());
            shader->setMaterialAmbient(kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f));
            text->render();
        }
    skin.unbind();
    if (showBoundingBox)
        boundingBox.renderWithMatrix(projectionView * offsetModelMatrix());
}

void MGLFTGLString::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Picking uses the quad with the offset matrix, not the text's own matrix.
    const Mat4 mvp = cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix() * offsetModelMatrix();
    if (!ManagerOpenGLState::isGL32OrGreater())
    {
        const auto at = std::source_location::current();
        std::cout << "WARNING: No Render Selection for less than GL 3.2... " << at.file_name() << ":" << at.line()
                  << "...\n";
        return;
    }
    GLSLShaderDefaultSelectionGL32* selection = ManagerShader::getDefaultSelectionShader();
    // Without a selection shader nothing is drawn for picking.
    if (selection == nullptr)
        return;
    selection->bind(mvp, r, g, b);
    quad->render();
    selection->unbind();
}

} // namespace Kelm
