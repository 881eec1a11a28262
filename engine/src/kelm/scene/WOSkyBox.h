#pragma once

#include "math/VectorT.h"
#include "scene/WO.h"

#include <string>
#include <vector>

namespace Kelm
{

class Camera;

// A textured cube that follows the camera every frame and turns with the camera's up axis; the arrow
// keys step through its skins. The camera is given as the place of the view's camera pointer, so the
// box follows whichever camera the view holds.
class WOSkyBox : public WO
{
public:
    // Its corners at the default far-plane distance.
    static WOSkyBox* New(const std::string& texturePath, Camera** camera);

    // Right and up arrows: the next skin; left and down: the previous one; wrapping at either end.
    void onKeyDown(const SDL_KeyboardEvent& key) override;
    void onKeyUp(const SDL_KeyboardEvent& key) override;
    // Moves the model to the camera, and orients it anew once the camera's up axis has moved by 0.001
    // or more in any component.
    void onUpdateWO() override;

    const Vector& getUpAxis() const { return upAxis; }

protected:
    WOSkyBox();
    using WO::onCreate;
    virtual void onCreate(const std::vector<std::string>& texturePaths, Camera** camera, float size);
    virtual void onCreate(const std::string& texturePath, Camera** camera, float size);

private:
    Vector upAxis;
    Camera** camera = nullptr;
};

} // namespace Kelm
