#include "messages/NetMsgSetSweepRaysReflectionLimit.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>

namespace Kelm
{

namespace
{
// A sweep makes 35 objects per segment of its budget, and the budget is one more than the limit.
constexpr std::int32_t largestReflectionLimit = 100;
} // namespace

void NetMsgSetSweepRaysReflectionLimit::onMessageArrived()
{
    const auto requested = static_cast<std::int32_t>(limit);
    const std::int32_t applied = std::clamp(requested, 0, largestReflectionLimit);
    if (applied != requested)
        fmt::print("Reflection limit {} is outside 0..{}: using {}...\n", requested, largestReflectionLimit, applied);
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setSweepRaysReflectionLimit(applied);
    printTextForm(*this);
}

std::string NetMsgSetSweepRaysReflectionLimit::toString() const
{
    return NetMsg::toString() + payloadLine(signedText(limit));
}

} // namespace Kelm
