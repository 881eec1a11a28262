/*
 * Starts the engine's managers in one fixed sequence and stops them in another. init first builds
 * the configuration from defaults, then a config file looked up as given and then in "../", then
 * the command-line arguments. After that it opens the window, reads the OpenGL state, loads
 * shaders and draws the loading screen before the other managers start, and it ends by registering
 * the GDAL drivers. Between stages it calls printOpenGLErrors, each time with a different number.
 */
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

ManagerController::ManagerController(const std::string& configFileName, std::vector<std::string> args,
                                     GLView* view)
{
    // The object holds no state; construction only runs the static init.
    init(configFileName, args, view);
}

void ManagerController::init(const std::string& configFileName, const std::vector<std::string>& args,
                             GLView* view)
{
    // Configuration is settled before any other manager starts. Values are applied in the order
    // defaults, file, command line, so a command-line value overrides the file.
    ManagerEnvironmentConfiguration::init();
    ManagerEnvironmentConfiguration::findAndLoadConfigFile(configFileName, {"../"});
    ManagerEnvironmentConfiguration::processCommandLineArgs(args);
    // The merged configuration is printed once, before the window exists.
    fmt::print("{:s}\n", ManagerEnvironmentConfiguration::toString());
    ManagerGLView::init(view);

    ManagerWindowing::init();
    ManagerWindowing::setWindowTitleFromArgs(args);
    ManagerWindowing::resize(ManagerWindowing::getWindowWidth(), ManagerWindowing::getWindowHeight());
    fmt::print("Initialized ManagerWindowing...\n");
    printOpenGLErrors(212123, nullptr);

    ManagerOpenGLState::init();
    fmt::print("\n{:s}\n", ManagerOpenGLState::toString());
    ManagerRandomNumber::init();
    fmt::print("Initialized ManagerOpenGLState...\n");
    printOpenGLErrors(212124, nullptr);

    ManagerShader::init();
    // Shader setup has two steps, and the second is named for the thread that owns the GL context.
    ManagerShader::init_from_GLContext_Owning_Thread();
    fmt::print("Initialized ManagerShader...\n");
    printOpenGLErrors(212125, nullptr);

    ManagerWindowing::drawLoadingScreen();
    printOpenGLErrors(212126, nullptr);
    fmt::print("Finished Drawing ManagerWindows::drawLoadingScreen()...\n");

    ManagerLight::init();
    fmt::print("Initialized ManagerLight...\n");
    ManagerFrameCapture::init();
    fmt::print("Initialized ManagerFrameCapture...\n");
    ManagerDeviceInput::init(0);
    fmt::print("Initialized ManagerDeviceInput...\n");
    ManagerModelMultiplicity::init();
    printOpenGLErrors(202027, nullptr);
    printOpenGLErrors(202020, nullptr);
    ManagerTex::init();
    printOpenGLErrors(212121, nullptr);
    fmt::print("Initialized ManagerTex:...\n");
    ManagerSDLTime::init();
    fmt::print("Initialized ManagerSDLTime...\n");
    // GDAL registers its drivers only after all engine managers are up.
    GDALAllRegister();
}

void ManagerController::shutdown()
{
    // Shutdown does not run in init's order. Configuration is cleared near the end, and a later
    // init then refills it with defaults.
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
