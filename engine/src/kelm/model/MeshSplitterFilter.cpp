/*
 * Gives the abstract bin filter its defaulted virtual destructor.
 */
#include "model/MeshSplitterFilter.h"

namespace Kelm
{

MeshSplitterFilter::~MeshSplitterFilter() = default;

} // namespace Kelm
