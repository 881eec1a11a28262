#pragma once

namespace Kelm
{

// The font cache; it starts on first use.
class ManagerFTGLFont
{
public:
    static void shutdown();
};

} // namespace Kelm
