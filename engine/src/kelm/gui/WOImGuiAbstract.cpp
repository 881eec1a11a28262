#include "gui/WOImGuiAbstract.h"

namespace Kelm
{

WOImGuiAbstract::WOImGuiAbstract() = default;

WOImGuiAbstract::~WOImGuiAbstract() = default;

} // namespace Kelm
