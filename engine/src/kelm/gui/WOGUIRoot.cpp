#include "gui/WOGUIRoot.h"

#include "gui/WOImGuiAbstract.h"

#include <iostream>

namespace Kelm
{

WOGUIRoot* WOGUIRoot::New()
{
    std::cout << "Creating GUI Root\n";
    auto* root = new WOGUIRoot();
    root->onCreate();
    root->setLabel("WOGuiRoot");
    std::cout << "GUI Root created\n";
    return root;
}

WOGUIRoot::WOGUIRoot() { renderOrderClass = 4; }

WOGUIRoot::~WOGUIRoot() = default;

void WOGUIRoot::onResize(int, int) {}

void WOGUIRoot::setWOImGui(WOImGuiAbstract* newGui)
{
    gui = std::shared_ptr<WOImGuiAbstract>(newGui, [](WOImGuiAbstract* g) { delete static_cast<IFace*>(g); });
}

} // namespace Kelm
