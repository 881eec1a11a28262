#pragma once

#include "scene/IFace.h"

#include <cstdint>
#include <string>

struct SDL_KeyboardEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseWheelEvent;

namespace Kelm
{

class Camera;

// The world object: base of every object in the scene. Ids come from one process-wide counter
// and are never reused, also across an engine reset.
class WO : public virtual IFace
{
public:
    static WO* New();
    ~WO() override;

    WO(const WO&) = delete;
    WO& operator=(const WO&) = delete;

    std::uint32_t getID() const { return id; }
    const std::string& getLabel() const { return label; }
    virtual void setLabel(const std::string& newLabel);

    WO* getParentWO() const { return parentWO; }
    void setParentWO(WO* parent) { parentWO = parent; }
    virtual bool isLockedWRTparent() const { return lockedWRTparent; }

    virtual void onMouseDown(const SDL_MouseButtonEvent& e);
    virtual void onMouseUp(const SDL_MouseButtonEvent& e);
    virtual void onMouseMove(const SDL_MouseMotionEvent& e);
    virtual void onMouseWheelScroll(const SDL_MouseWheelEvent& e);
    virtual void onKeyDown(const SDL_KeyboardEvent& key);
    virtual void onKeyUp(const SDL_KeyboardEvent& key);

    virtual void render(const Camera& cam);
    virtual void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void onPhysicsStep();
    virtual void onInitCallback();
    virtual void onUpdateWO();
    virtual void checkModelIsSet();

protected:
    WO();
    virtual void onCreate();

private:
    static inline std::uint32_t idCounter = 0;

    std::uint32_t id = 0;
    std::string label;
    WO* parentWO = nullptr;
    bool lockedWRTparent = false;
};

} // namespace Kelm
