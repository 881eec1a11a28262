#pragma once

#include <source_location>
#include <sstream>
#include <string>

namespace Kelm
{

// "file:line" of the caller, the first argument of the editor link's error lines.
inline std::string netLinkWhere(const std::source_location loc = std::source_location::current())
{
    std::string file = loc.file_name();
    const auto slash = file.find_last_of('/');
    if (slash != std::string::npos)
        file.erase(0, slash + 1);
    return file + ":" + std::to_string(loc.line());
}

// An endpoint as "address:port".
template <typename Endpoint>
std::string endpointText(const Endpoint& endpoint)
{
    std::ostringstream out;
    out << endpoint;
    return out.str();
}

} // namespace Kelm
