#pragma once

#include "scene/WO.h"

#include <string>

namespace Kelm
{

class MGLFTGLString;

// A text label in the scene: its model is the laid-out text (one model unit wide), which shows
// "Hello World" until setText.
class WOFTGLString : public WO
{
public:
    static WOFTGLString* New(const std::string& fontPath, float fontSize);
    ~WOFTGLString() override;

    // Both do nothing (and give an empty text) while the object has no text model.
    void setText(const std::string& utf8);
    std::string getText() const;

    virtual void onCreate(const std::string& fontPath, float fontSize);

protected:
    WOFTGLString();
    using WO::onCreate;

private:
    MGLFTGLString* textModel() const;
};

} // namespace Kelm
