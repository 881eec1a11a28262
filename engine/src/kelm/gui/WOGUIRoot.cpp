#include "gui/WOGUIRoot.h"

#include <iostream>

namespace Kelm
{

WOGUIRoot* WOGUIRoot::New()
{
    std::cout << "Creating GUI Root\n";
    auto* root = new WOGUIRoot();
    root->setLabel("WOGuiRoot");
    std::cout << "GUI Root created\n";
    return root;
}

WOGUIRoot::WOGUIRoot() = default;

WOGUIRoot::~WOGUIRoot() = default;

void WOGUIRoot::onResize(int, int) {}

} // namespace Kelm
