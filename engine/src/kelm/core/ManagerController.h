#pragma once

#include <string>
#include <vector>

namespace Kelm
{

class GLView;

// Starts every engine manager in its fixed order when constructed; shutdown stops them.
class ManagerController
{
public:
    ManagerController(const std::string& configFileName, std::vector<std::string> args, GLView* view);

    static void init(const std::string& configFileName, const std::vector<std::string>& args, GLView* view);
    static void shutdown();
};

} // namespace Kelm
