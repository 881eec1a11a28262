#include "gl/ManagerTex.h"

#include <fmt/core.h>

namespace Kelm
{

ManagerTex::ManagerTex() { fmt::print("ManagerTex::ManagerTex()...\n"); }

ManagerTex& ManagerTex::get()
{
    static ManagerTex instance;
    return instance;
}

void ManagerTex::init() { (void)get(); }

int ManagerTex::completeAsyncLoads() { return 0; }

void ManagerTex::shutdown() {}

std::string ManagerTex::toString()
{
    (void)get();
    return fmt::format("------------------\nManagerTex Status:\n------------------\n   Num Tex in map: {:d}\n", 0);
}

} // namespace Kelm
