#pragma once

#include "core/GLView.h"

#include <string>
#include <vector>

namespace Kelm
{

class WorldList;

// The visualizer's application view.
class GLViewVuTovk : public GLView
{
public:
    // Constructs the view (which starts the engine), runs init, then onCreate; the caller owns it.
    static GLViewVuTovk* New(const std::vector<std::string>& args);
    ~GLViewVuTovk() override;

    void loadMap() override;
    void updateWorld() override;
    void onResizeWindow(int width, int height) override;
    void onMouseDown(const SDL_MouseButtonEvent& e) override;
    void onMouseUp(const SDL_MouseButtonEvent& e) override;
    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void onKeyDown(const SDL_KeyboardEvent& key) override;
    void onKeyUp(const SDL_KeyboardEvent& key) override;

    virtual void onCreate();

protected:
    GLViewVuTovk(const std::vector<std::string>& args);

private:
    virtual void onUnused();

    WorldList* locLst = nullptr;
    WorldList* gsLst = nullptr;
    WorldList* vorLst = nullptr;
    WorldList* dmePLst = nullptr;
    WorldList* dmeNLst = nullptr;
    WorldList* editorLst = nullptr;
};

} // namespace Kelm
