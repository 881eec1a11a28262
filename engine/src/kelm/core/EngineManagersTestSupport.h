#pragma once

// The managers that a view's start makes afresh once its window is up, in the engine's order, and
// those its shutdown ends, for tests and benchmarks that draw without a whole view.

#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"
#include "model/ManagerModelMultiplicity.h"

namespace Kelm::test
{

inline void startEngineManagers()
{
    ManagerOpenGLState::init();
    ManagerShader::init();
    ManagerShader::init_from_GLContext_Owning_Thread();
    ManagerLight::init();
    ManagerModelMultiplicity::init();
    ManagerTex::init();
}

inline void shutDownEngineManagers()
{
    ManagerModelMultiplicity::shutdown();
    ManagerLight::shutdown();
    ManagerTex::shutdown();
    ManagerShader::shutdown();
}

} // namespace Kelm::test
