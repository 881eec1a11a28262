#pragma once

#include "gl/Tex.h"
#include "gl/TexDataSharedID.h"

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace Kelm
{

// Turns image files into shared GL textures without stalling a frame: a request returns a handle at
// once, a worker task decodes the image and the main thread uploads it in the per-frame pump. Requests
// may come from any thread; every GL call and every completion runs on the main thread.
class ManagerTex
{
public:
    ~ManagerTex();

    // Starts the manager for the current engine run: the white and the default texture.
    static void init();
    // Empty when the file does not exist.
    static std::optional<Tex> loadTexAsync(const std::string& path, GLuint resizeWidth = 0, GLuint resizeHeight = 0,
                                           bool mipmap = true, GLint internalFormat = GL_RGBA,
                                           GLenum format = GL_RGBA, GLenum type = GL_UNSIGNED_BYTE);
    // Main thread: runs the completions of finished loads; returns how many ran.
    static int completeAsyncLoads();
    static Tex getDefaultTexture();
    static Tex getDefaultWhiteTexture();
    // A texture from pixels in memory; it stays bound and out of the cache.
    static Tex loadDynamicTexture(GLenum target, GLint level, GLsizei width, GLsizei height, GLint internalFormat,
                                  GLint border, GLenum format, GLenum type, const void* data);
    static void shutdown();
    static std::string toString();

private:
    using Completion = std::function<void()>;

    ManagerTex();
    static ManagerTex& get();

    std::optional<Tex> loadTexAsync_impl(const std::string& path, GLuint resizeWidth, GLuint resizeHeight, bool mipmap,
                                         GLint internalFormat, GLenum format, GLenum type);
    Completion decodeTask(std::shared_ptr<TexDataShared> data, GLuint resizeWidth, GLuint resizeHeight);
    // RGBA rows, bottom row first, resized when asked; null after printing why when it cannot.
    SDL_Surface* convertForUpload(TexDataShared& data, SDL_Surface& decoded, GLuint resizeWidth, GLuint resizeHeight);
    void upload(TexDataShared& data, SDL_Surface& image) const;
    void onFailedLoad(TexDataShared& data) const;
    void makeDefaultWhiteTexture();
    void requestDefaultTexture();
    void waitForPendingLoads();

    // Guards the pending loads and the cache.
    mutable std::mutex listsMutex;
    std::vector<std::future<Completion>> pendingLoads;
    std::unordered_map<TexDataSharedID, std::shared_ptr<TexDataShared>, TexDataSharedIDHash> cache;
    // Serialises decoding and, separately, conversion and resizing.
    std::mutex decodeMutex;
    std::optional<Tex> defaultWhiteTexture;
    std::optional<Tex> defaultTexture;
};

} // namespace Kelm
