#pragma once

// Test support for tests that draw: a small window with the requested context, the engine's data
// folder, and pixels read back from the frame.

#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/ManagerOpenGLState.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Kelm::test
{

// The repository's engine data folder, with a trailing "/".
inline std::string engineDataPath()
{
    const char* repo = std::getenv("KELM_TEST_DATA");
    return std::string(repo == nullptr ? "." : repo) + "/engine/data/";
}

inline bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The two drawing paths every drawing test runs on.
inline constexpr std::array<const char*, 2> glPaths = {"2.1", "3.3"};

// A window of the given size with an OpenGL context of the given version ("2.1" takes the
// fixed-function path, "3.3" the shader path) and the state manager started; closed with the object.
class GLTestWindow
{
public:
    GLTestWindow(const std::string& version, int width = 64, int height = 64,
                 std::initializer_list<std::pair<std::string, std::string>> extraKeys = {})
    {
        keepMesaDriverLoaded();
        ManagerEnvironmentConfiguration::setDefaults();
        ManagerEnvironmentConfiguration::setVariableValue("glContextVersion", version);
        ManagerEnvironmentConfiguration::setVariableValue("SDL_GL_MULTISAMPLESAMPLES", "0");
        ManagerEnvironmentConfiguration::setVariableValue("width", std::to_string(width));
        ManagerEnvironmentConfiguration::setVariableValue("height", std::to_string(height));
        ManagerEnvironmentConfiguration::setVariableValue("sharedmultimediapath", engineDataPath());
        for (const auto& [key, value] : extraKeys)
            ManagerEnvironmentConfiguration::setVariableValue(key, value);
        ::testing::internal::CaptureStdout();
        ManagerWindowing::init();
        ManagerOpenGLState::init();
        startupOutput = ::testing::internal::GetCapturedStdout();
    }
    ~GLTestWindow()
    {
        ::testing::internal::CaptureStdout();
        ManagerWindowing::shutdown_impl();
        (void)::testing::internal::GetCapturedStdout();
    }
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    bool ok() const { return ManagerWindowing::windowExists(); }

    // RGBA bytes of pixel (x, y) of the back buffer, y counted from the bottom.
    static std::array<std::uint8_t, 4> pixelAt(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    std::string startupOutput;
};

} // namespace Kelm::test
