#include "scene/WOGridLinesRegular2D.h"

#include "model/MGLGridLinesRegular2D.h"

#include <iostream>

namespace Kelm
{

WOGridLinesRegular2D* WOGridLinesRegular2D::New(float lengthX, float spacingX, float lengthY, float spacingY,
                                                const kelmColor4ub* color)
{
    auto* wo = new WOGridLinesRegular2D();
    wo->onCreate(lengthX, spacingX, lengthY, spacingY, color);
    return wo;
}

void WOGridLinesRegular2D::onCreate(float lengthX, float spacingX, float lengthY, float spacingY,
                                    const kelmColor4ub* color)
{
    // The lengths, spacings and colour pointer reach the model unchanged; the model builds the
    // lines.
    setModel(MGLGridLinesRegular2D::New(this, lengthX, spacingX, lengthY, spacingY, color));
}

void WOGridLinesRegular2D::setGlLineWidth(float width)
{
    // The cast takes the model to be the line model onCreate set; a null model is caught below.
    auto* lines = static_cast<MGLGridLinesRegular2D*>(getModel());
    if (lines == nullptr)
    {
        std::cout << "WOGridLinesRegular2D::setGlLineWidth: this->model is NULL, cannot set line width...\n";
        return;
    }
    lines->setGlLineWidth(width);
}

float WOGridLinesRegular2D::getGlLineWidth() const
{
    const auto* lines = static_cast<const MGLGridLinesRegular2D*>(getModel());
    return lines == nullptr ? 0.0f : lines->getGlLineWidth();
}

} // namespace Kelm
