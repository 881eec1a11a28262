#pragma once

#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "scene/WO.h"

#include <memory>

namespace Kelm
{

class CameraStandardEZNav;
class WOImGuiAbstract;

// The one parent of the in-window GUI: a world container makes it for the first GUI object pushed
// into it, owns it, and has it draw last in each frame, through its own orthographic camera over
// the unit square, on the engine's black clear colour.
class WOGUIRoot : public WO
{
public:
    static WOGUIRoot* New();
    ~WOGUIRoot() override;

    void render(const Camera& cam) override;
    virtual void onResize(int width, int height);
    // A null matrix stores the identity. Used on the fixed-function path only.
    virtual void setProjectionMatrix(bool use, const Mat4* matrix);
    virtual void setTranslation(bool use, const Vector& translation);
    // The root owns the object from then on; a second one ends the program.
    void setWOImGui(WOImGuiAbstract* gui);
    WOImGuiAbstract* getWOImGui() const { return gui.get(); }
    const CameraStandardEZNav& getRootCamera() const { return *camera; }

protected:
    WOGUIRoot();
    void onCreate() override;

private:
    void renderFixedFunction();

    Mat4 projection;
    bool useProjection = false;
    Vector translation{0, 0, 0};
    bool useTranslation = false;
    std::unique_ptr<CameraStandardEZNav> camera;
    std::shared_ptr<WOImGuiAbstract> gui;
};

} // namespace Kelm
