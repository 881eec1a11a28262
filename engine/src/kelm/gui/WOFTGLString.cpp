/*
 * Creates a scene label whose model holds laid-out text. New builds the object, then onCreate
 * makes an FTGLString for the font file and size and wraps it in a text model one unit wide.
 * setText and getText reach the text through whatever model the object holds, found by a dynamic
 * cast.
 */
#include "gui/WOFTGLString.h"

#include "gui/FTGLString.h"
#include "gui/MGLFTGLString.h"

namespace Kelm
{

WOFTGLString* WOFTGLString::New(const std::string& fontPath, float fontSize)
{
    auto* label = new WOFTGLString();
    label->onCreate(fontPath, fontSize);
    return label;
}

WOFTGLString::WOFTGLString() { renderOrderClass = 3; }

WOFTGLString::~WOFTGLString() = default;

void WOFTGLString::onCreate(const std::string& fontPath, float fontSize)
{
    auto* text = new FTGLString(fontPath, fontSize);
    setModel(MGLFTGLString::New(this, text, 1.0f, 1.0f));
}

MGLFTGLString* WOFTGLString::textModel() const
{
    // The cast gives null when another kind of model has been set, and that is what turns setText
    // and getText into no-ops.
    return dynamic_cast<MGLFTGLString*>(const_cast<Model*>(getModel()));
}

void WOFTGLString::setText(const std::string& utf8)
{
    if (MGLFTGLString* model = textModel())
        model->setText(utf8);
}

std::string WOFTGLString::getText() const
{
    const MGLFTGLString* model = textModel();
    return model != nullptr ? model->getText() : std::string();
}

} // namespace Kelm
