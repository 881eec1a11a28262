/*
 * Makes a world object whose model is an axes model, and exposes that model's line width.
 */
#include "scene/WOAxes.h"

#include "model/MGLAxes.h"

namespace Kelm
{

WOAxes* WOAxes::New(const Vector& lengths, float lineWidth)
{
    auto* wo = new WOAxes();
    wo->onCreate(lengths, lineWidth);
    return wo;
}

void WOAxes::onCreate(const Vector& lengths, float lineWidth) { setModel(new MGLAxes(this, lengths, lineWidth)); }

// Valid only while the model is the MGLAxes set in onCreate. The const_cast lets getLineWidth use
// it.
MGLAxes& WOAxes::axesModel() const { return static_cast<MGLAxes&>(const_cast<Model&>(*getModel())); }

void WOAxes::setLineWidth(float width) { axesModel().setLineWidth(width); }

float WOAxes::getLineWidth() const { return axesModel().getLineWidth(); }

} // namespace Kelm
