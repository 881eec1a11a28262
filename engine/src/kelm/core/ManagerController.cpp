#include "core/ManagerController.h"

#include "gl/KelmOpenGLErrors.h"
#include "core/ManagerDeviceInput.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "gui/ManagerFTGLFont.h"
#include "gl/ManagerFrameCapture.h"
#include "core/ManagerGLView.h"
#include "gl/ManagerLight.h"
#include "model/ManagerModelMultiplicity.h"
#include "gl/ManagerOpenGLState.h"
#include "core/ManagerRandomNumber.h"
#include "core/ManagerSDLTime.h"
#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"
#include "core/ManagerWindowing.h"

#include <fmt/core.h>
#include <gdal.h>

namespace Kelm
{

namespace
{

void glCheck(int tag, const std::source_location& caller = std::source_location::current())
{
    printOpenGLErrors(tag, nullptr, caller);
}

} // namespace

ManagerController::ManagerController(const std::string& configFileName, std::vector<std::string> args,
                                     GLView* view)
{
    init(configFileName, args, view);
}

void ManagerController::init(const std::string& configFileName, const std::vector<std::string>& args,
                             GLView* view)
{
    ManagerEnvironmentConfiguration::init();
    ManagerEnvironmentConfiguration::findAndLoadConfigFile(configFileName, {"../"});
    ManagerEnvironmentConfiguration::processCommandLineArgs(args);
    fmt::print("{:s}\n", ManagerEnvironmentConfiguration::toString());
    ManagerGLView::init(view);

    ManagerWindowing::init();
    ManagerWindowing::setWindowTitleFromArgs(args);
    ManagerWindowing::resize(ManagerWindowing::getWindowWidth(), ManagerWindowing::getWindowHeight());
    fmt::print("Initialized ManagerWindowing...\n");
    glCheck(212123);

    ManagerOpenGLState::init();
    fmt::print("\n{:s}\n", ManagerOpenGLState::toString());
    ManagerRandomNumber::init();
    fmt::print("Initialized ManagerOpenGLState...\n");
    glCheck(212124);

    ManagerShader::init();
    ManagerShader::init_from_GLContext_Owning_Thread();
    fmt::print("Initialized ManagerShader...\n");
    glCheck(212125);

    ManagerWindowing::drawLoadingScreen();
    glCheck(212126);
    fmt::print("Finished Drawing ManagerWindows::drawLoadingScreen()...\n");

    ManagerLight::init();
    fmt::print("Initialized ManagerLight...\n");
    ManagerFrameCapture::init();
    fmt::print("Initialized ManagerFrameCapture...\n");
    ManagerDeviceInput::init(0);
    fmt::print("Initialized ManagerDeviceInput...\n");
    ManagerModelMultiplicity::init();
    glCheck(202027);
    glCheck(202020);
    ManagerTex::init();
    glCheck(212121);
    fmt::print("Initialized ManagerTex:...\n");
    ManagerSDLTime::init();
    fmt::print("Initialized ManagerSDLTime...\n");
    GDALAllRegister();
}

void ManagerController::shutdown()
{
    ManagerModelMultiplicity::shutdown();
    ManagerLight::shutdown();
    ManagerFTGLFont::shutdown();
    ManagerTex::shutdown();
    ManagerDeviceInput::shutdown();
    ManagerFrameCapture::shutdown();
    ManagerWindowing::shutdown_impl();
    ManagerEnvironmentConfiguration::shutdown();
    ManagerShader::shutdown();
}

} // namespace Kelm
