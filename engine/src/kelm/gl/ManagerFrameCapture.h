#pragma once

namespace Kelm
{

// Frame captures and screenshots; nothing is captured yet.
class ManagerFrameCapture
{
public:
    static void init();
    static void shutdown();
};

} // namespace Kelm
