#include "view/GLViewVuTovk.h"

#include "scene/WorldList.h"

namespace Kelm
{

GLViewVuTovk* GLViewVuTovk::New(const std::vector<std::string>& args)
{
    auto* view = new GLViewVuTovk(args);
    view->init(9.807f, Vector(0, 0, -1), "Kelm.conf");
    view->onCreate();
    return view;
}

GLViewVuTovk::GLViewVuTovk(const std::vector<std::string>& args) : GLView(args, "kelm.conf") {}

// The application's lists hold objects of worldLst, which the base deletes.
GLViewVuTovk::~GLViewVuTovk()
{
    for (WorldList* list : {locLst, gsLst, vorLst, dmePLst, dmeNLst, editorLst})
        delete list;
}

void GLViewVuTovk::loadMap()
{
    worldLst = new WorldList();
    actorLst = new WorldList();
    extraLst = new WorldList();
    locLst = new WorldList();
    gsLst = new WorldList();
    vorLst = new WorldList();
    dmePLst = new WorldList();
    dmeNLst = new WorldList();
    editorLst = new WorldList();
}

void GLViewVuTovk::updateWorld() { GLView::updateWorld(); }

void GLViewVuTovk::onResizeWindow(int width, int height) { GLView::onResizeWindow(width, height); }

void GLViewVuTovk::onMouseDown(const SDL_MouseButtonEvent& e) { GLView::onMouseDown(e); }

void GLViewVuTovk::onMouseUp(const SDL_MouseButtonEvent& e) { GLView::onMouseUp(e); }

void GLViewVuTovk::onMouseMove(const SDL_MouseMotionEvent& e) { GLView::onMouseMove(e); }

void GLViewVuTovk::onKeyDown(const SDL_KeyboardEvent& key) { GLView::onKeyDown(key); }

void GLViewVuTovk::onKeyUp(const SDL_KeyboardEvent& key) { GLView::onKeyUp(key); }

void GLViewVuTovk::onCreate() {}

void GLViewVuTovk::onUnused() {}

} // namespace Kelm
