/*
 * Applies the editor's reflection limit to the ray sweep. The unsigned wire value is read as
 * signed and clamped to 0..MaxSweepReflections before the view gets it.
 */
#include "messages/NetMsgSetSweepRaysReflectionLimit.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>

namespace Kelm
{

void NetMsgSetSweepRaysReflectionLimit::onMessageArrived()
{
    // Reinterprets the wire's unsigned bits as signed, so 4294967295 becomes -1.
    const auto requested = static_cast<std::int32_t>(limit);
    // The reader refuses a larger limit; a negative one means none.
    constexpr auto largest = static_cast<std::int32_t>(CatalogLimits::MaxSweepReflections);
    // For example, -1 becomes 0 and a notice is printed; a value already within 0..largest passes
    // through unchanged and nothing extra is printed.
    const std::int32_t applied = std::clamp(requested, 0, largest);
    if (applied != requested)
        fmt::print("Reflection limit {} is outside 0..{}: using {}...\n", requested, largest, applied);
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setSweepRaysReflectionLimit(applied);
    printTextForm(*this);
}

std::string NetMsgSetSweepRaysReflectionLimit::toString() const
{
    return NetMsg::toString() + payloadLine(signedText(limit));
}

} // namespace Kelm
