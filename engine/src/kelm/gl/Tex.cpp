/*
 * Binds a Tex handle's shared texture object with the handle's own sampling, environment and
 * transform settings. Each call takes one of two paths. Under GL 3.2 or later it only binds the
 * name and writes the wrap and filter parameters. The older fixed-function path also enables the
 * target, sets the texture environment and pushes a texture matrix built from translation, scale
 * and rotation. unbind undoes only that path, so each fixed-function bind needs one unbind while
 * usesTextureMatrix gives the same answer.
 */
#include "gl/Tex.h"

#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerTex.h"

#include <fmt/core.h>

#include <iostream>

namespace Kelm
{

namespace
{

// Accepts the five GL wrap modes; the setters only warn on anything else and store the value
// regardless.
bool isAcceptedWrapMode(GLint mode)
{
    return mode == GL_REPEAT || mode == GL_CLAMP_TO_BORDER || mode == GL_CLAMP_TO_EDGE || mode == GL_MIRRORED_REPEAT ||
           mode == GL_MIRROR_CLAMP_TO_EDGE;
}

// Writes the four sampler parameters to the texture bound on target; every bind rewrites them, so
// a texture shared by several handles samples with the settings of whichever handle was bound
// last.
void setSampling(GLenum target, GLint wrapS, GLint wrapT, GLint minFilter, GLint magFilter)
{
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapT);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
}

} // namespace

Tex::Tex() : Tex(ManagerTex::getDefaultTexture()) {}

Tex::Tex(std::shared_ptr<TexDataShared> data) : texData(std::move(data)) {}

// Without data there is no target to bind to: nothing happens.
void Tex::bind()
{
    if (texData == nullptr)
        return;
    // Older contexts take the fixed-function path, which leaves state that the matching unbind
    // must undo.
    if (!ManagerOpenGLState::isGL32OrGreater())
    {
        bindFixedFunction();
        return;
    }
    const GLenum target = texData->dimensionality;
    glBindTexture(target, texData->getGLTex());
    // Buffer textures take no wrap or filter parameters.
    if (target != GL_TEXTURE_BUFFER)
        setSampling(target, wrapS, wrapT, minFilter, magFilter);
}

void Tex::bindFixedFunction()
{
    const GLenum target = texData->dimensionality;
    // Reports errors left by earlier calls, so the next check covers only the bind.
    printOpenGLErrors(4199, nullptr);
    glBindTexture(target, texData->getGLTex());
    if (printOpenGLErrors(4200, nullptr) > 0)
        std::cout << "An error.\n" << toString() << "\n";
    if (target != GL_TEXTURE_BUFFER)
    {
        // In debug render mode the target stays disabled, so fixed-function drawing goes
        // untextured.
        if (!ManagerOpenGLState::isDebugRenderMode())
            glEnable(target);
        printOpenGLErrors(4201, nullptr);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
        setSampling(target, wrapS, wrapT, minFilter, magFilter);
        printOpenGLErrors(4202, nullptr);
    }
    if (usesTextureMatrix())
    {
        // Pushed here and popped in unbind; because translate, scale and rotation are applied in
        // this call order, a texture coordinate is rotated first, then scaled, then translated.
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        if (useTranslation)
            glTranslatef(translation.x, translation.y, translation.z);
        if (useScale)
            glScalef(scale.x, scale.y, scale.z);
        if (useRotation)
            glMultMatrixf(rotation.data());
        // Leaves modelview as the current matrix mode once the texture matrix is set.
        glMatrixMode(GL_MODELVIEW);
    }
    printOpenGLErrors(4203, nullptr);
}

void Tex::unbind()
{
    // Under GL 3.2 or later bind enabled nothing and pushed no matrix, so there is nothing to
    // undo.
    if (texData == nullptr || ManagerOpenGLState::isGL32OrGreater())
        return;
    if (texData->dimensionality != GL_TEXTURE_BUFFER)
        glDisable(texData->dimensionality);
    if (usesTextureMatrix())
    {
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
}

std::string Tex::getFileName() const
{
    if (texData == nullptr)
        return "ERROR: Tex::getFileName... This Tex's texData is nullptr!!!\n";
    return texData->fileName;
}

// Name 0 when there is no data, which binds no texture.
GLuint Tex::getGLTex() const { return texData == nullptr ? 0 : texData->getGLTex(); }

Mat4 Tex::getTexMatrix() const
{
    // Each column j of the rotation is multiplied by scale[j], giving R diag(scale); with scale
    // (2, 3, 1) and translation (0.5, 1, 0) the last column becomes (1, 3, 0).
    Mat4 m = rotation;
    for (std::size_t column = 0; column < 3; ++column)
        for (std::size_t row = 0; row < 3; ++row)
            m.at(column, row) *= scale[column];
    m.at(3, 0) = translation.x * scale.x;
    m.at(3, 1) = translation.y * scale.y;
    m.at(3, 2) = translation.z * scale.z;
    return m;
}

void Tex::setWrapS(GLint mode)
{
    if (!isAcceptedWrapMode(mode))
        std::cout << "Warning, setWrapS to value other than GL_CLAMP_TO_EDGE or GL_REPEAT...\n";
    wrapS = mode;
}

void Tex::setWrapT(GLint mode)
{
    if (!isAcceptedWrapMode(mode))
        std::cout << "Warning, setWrapT to value other than GL_CLAMP_TO_EDGE or GL_REPEAT...\n";
    wrapT = mode;
}

void Tex::setScale(float s)
{
    // Setting any scale turns the texture matrix on; nothing in this class turns it off.
    scale = {s, s, s};
    useScale = true;
}

void Tex::setScaleU(float s)
{
    scale.x = s;
    useScale = true;
}

void Tex::setScaleV(float s)
{
    scale.y = s;
    useScale = true;
}

void Tex::translate(const Vector& d)
{
    // Offsets accumulate: two calls with (0.1, 0, 0) leave a translation of (0.2, 0, 0).
    translation += d;
    useTranslation = true;
}

std::string Tex::toString() const
{
    std::string text = "Tex Info...\n"
                       "   Rotation Matrix: Not Printed\n"
                       "   Tex Translation: Not Printed\n"
                       "   Use rot mat, use trans vec, OGL Flags: Not Printed\n"
                       "   Tex Data Shared Info is:\n";
    if (texData != nullptr)
        text += "   " + texData->toString() + "\n";
    return text;
}

} // namespace Kelm
