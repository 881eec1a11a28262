// The fuzzer reads and writes messages but never delivers them; a delivered
// save runs the view's save cycle, which is not linked here.
#include "messages/NetMsgOnSave.h"

#include <cstdlib>

namespace Kelm
{

void NetMsgOnSave::onMessageArrived() { std::abort(); }

} // namespace Kelm
