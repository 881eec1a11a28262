/*
 * Keeps a process-wide cache of GL textures, keyed by file, mipmap choice, internal format and
 * requested size, and loads image files in two halves. A request creates the shared texture data
 * and starts a std::async task. The task decodes the image, converts it to RGBA with the bottom
 * row first, and returns a completion. completeAsyncLoads later runs those completions on its
 * calling thread, where they create, fill and mipmap the GL texture. listsMutex guards the pending
 * futures and the cache, decodeMutex serialises the image library calls, and shutdown waits for
 * tasks before emptying everything.
 */
#include "gl/ManagerTex.h"

#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmFrameBufferObject.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <source_location>
#include <vector>

namespace Kelm
{

namespace
{

using SurfacePtr = std::shared_ptr<SDL_Surface>;

// The default argument is evaluated at each call site, so here() reports the location of its
// caller, not this line.
std::string here(const std::source_location& caller = std::source_location::current())
{
    return glErrorLocation(caller);
}


// The error_code overload makes a path that cannot be inspected count as missing instead of
// throwing.
bool isExistingPath(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status);
}

// A new texture name bound to GL_TEXTURE_2D: replace environment (compatibility profile), repeat
// both ways, the given filters.
GLuint newBoundTexture(GLint magFilter, GLint minFilter)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (ManagerOpenGLState::isCompatibilityProfile())
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    // The texture is still bound on return; callers upload into it and unbind it themselves.
    return name;
}

// Swaps row i with row height - 1 - i so that the first row in memory is the image's bottom row.
void flipRows(SDL_Surface& surface)
{
    // A surface that needs locking must be locked before pixels is touched; the same flag decides
    // the unlock, so the two always pair.
    const bool mustLock = SDL_MUSTLOCK(&surface);
    if (mustLock)
        SDL_LockSurface(&surface);
    auto* pixels = static_cast<unsigned char*>(surface.pixels);
    const auto pitch = static_cast<std::size_t>(surface.pitch);
    // Pitch includes any row padding, so whole rows are swapped. For h = 4 the loop swaps rows 0
    // and 3, then 1 and 2, and stops when i meets j; with an odd height the middle row stays in
    // place.
    std::vector<unsigned char> scratch(pitch);
    for (int i = 0, j = surface.h - 1; i < j; ++i, --j)
    {
        unsigned char* top = pixels + static_cast<std::size_t>(i) * pitch;
        unsigned char* bottom = pixels + static_cast<std::size_t>(j) * pitch;
        std::memcpy(scratch.data(), top, pitch);
        std::memcpy(top, bottom, pitch);
        std::memcpy(bottom, scratch.data(), pitch);
    }
    if (mustLock)
        SDL_UnlockSurface(&surface);
}

// The size a request asks for: a width replaces the width (and a height, if given, the height);
// a height alone replaces only the height.
std::pair<int, int> requestedSize(int w, int h, GLuint resizeWidth, GLuint resizeHeight)
{
    // Traced for a 512 x 300 image: (256, 0) gives 256 x 300, (0, 128) gives 512 x 128, and (100,
    // 50) gives 100 x 50.
    if (resizeWidth != 0)
        return {static_cast<int>(resizeWidth), resizeHeight != 0 ? static_cast<int>(resizeHeight) : h};
    if (resizeHeight != 0)
        return {w, static_cast<int>(resizeHeight)};
    return {w, h};
}

} // namespace

ManagerTex::ManagerTex()
{
    // The windowing record must outlive this one: cached textures ask it at exit whether a context remains.
    (void)ManagerWindowing::windowExists();
    fmt::print("ManagerTex::ManagerTex()...\n");
}

ManagerTex::~ManagerTex()
{
    fmt::print("ManagerTex::~ManagerTex()...\n");
    // Running tasks capture this, so waiting keeps them from outliving the instance; their
    // completions are dropped.
    waitForPendingLoads();
}

ManagerTex& ManagerTex::get()
{
    // Created on first use; C++ makes this initialisation thread-safe.
    static ManagerTex instance;
    return instance;
}

// Windowing and the OpenGL state manager are started before this in the engine's start-up. Without a
// context there is nothing to upload to: the white texture has no GL name and no default image is read.
void ManagerTex::init()
{
    auto& self = get();
    // A second init does nothing. shutdown resets the white texture, so init can run again
    // afterwards.
    if (self.defaultWhiteTexture.has_value())
        return;
    self.makeDefaultWhiteTexture();
    // Without a window no image is requested, so requestDefaultTexture cannot abort.
    if (ManagerWindowing::windowExists())
        self.requestDefaultTexture();
    // A small target made and dropped at once says early whether render targets work here.
    if (ManagerOpenGLState::isFBOSupported())
        (void)std::unique_ptr<KelmFrameBufferObject>(KelmFrameBufferObject::New(4, 4, 1, true, false, false, false, 0));
}

void ManagerTex::makeDefaultWhiteTexture()
{
    // The size is given here because no file is read; the texture is not mipmapped.
    auto data = std::make_shared<TexDataShared>("DEFAULT_WHITE_TEXTURE_2X2", 2, 2, false, GL_RGBA, GL_RGBA,
                                                GL_UNSIGNED_BYTE);
    Tex white(data);
    white.setMagFilter(GL_NEAREST);
    white.setMinFilter(GL_NEAREST);
    if (ManagerWindowing::windowExists())
    {
        data->setGLTex(newBoundTexture(GL_NEAREST, GL_NEAREST));
        // A maximum level of 0 makes the single uploaded level the whole texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        printOpenGLErrors(60606060, nullptr);
        const std::array<unsigned char, 16> white4x4Bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        // Four RGBA pixels make 16 bytes; each row is 8 bytes, a multiple of the default unpack
        // alignment of 4.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white4x4Bytes.data());
        printOpenGLErrors(70707070, nullptr);
        // The texture is marked loaded only here; without a window it stays unloaded with GL name
        // 0.
        data->isLoaded = true;
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Stored even without a window, so the guard in init sees that the manager has started.
    defaultWhiteTexture = white;
}

void ManagerTex::requestDefaultTexture()
{
    const std::string path = ManagerEnvironmentConfiguration::getSharedMultimediaPath() + "/images/DefaultTexture512.bmp";
    // A resize of 0, 0 keeps the native size. The handle is returned pending and loads only when
    // the pump runs its completion.
    defaultTexture = loadTexAsync_impl(path, 0, 0, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    // Only a missing file ends up here. A file that exists but cannot be decoded still returns a
    // handle and is reported later by the task.
    if (!defaultTexture.has_value())
    {
        fmt::print("ERROR: {:s}: COULD NOT LOAD DEFAULT TEXTURE at\n   {:s}\n   Ensure this file exists and try "
                   "again...\n   Gonna crash here for your convenience...\n",
                   here(), path);
        std::fflush(stdout);
        std::abort();
    }
}

std::optional<Tex> ManagerTex::loadTexAsync(const std::string& path, GLuint resizeWidth, GLuint resizeHeight,
                                            bool mipmap, GLint internalFormat, GLenum format, GLenum type)
{
    return get().loadTexAsync_impl(path, resizeWidth, resizeHeight, mipmap, internalFormat, format, type);
}

std::optional<Tex> ManagerTex::loadTexAsync_impl(const std::string& path, GLuint resizeWidth, GLuint resizeHeight,
                                                 bool mipmap, GLint internalFormat, GLenum format, GLenum type)
{
    if (!isExistingPath(path))
    {
        fmt::print("WARNING: {:s}: File Not Found while loading {:s}, returning std::nullopt...\n", here(), path);
        return std::nullopt;
    }
    // Format and type are not part of the key. Requests that differ only in those share one entry,
    // which uses the first request's format and type.
    TexDataSharedID key{path, mipmap, GL_TEXTURE_2D, internalFormat, resizeWidth, resizeHeight};
    // Locking before the lookup makes find-or-create atomic, so concurrent requests for one key
    // create one data and start one task.
    std::lock_guard lock(listsMutex);
    // operator[] inserts a null pointer for a new key, and the next line detects it.
    auto& entry = cache[std::move(key)];
    if (entry == nullptr)
    {
        entry = std::make_shared<TexDataShared>(path, 0, 0, mipmap, internalFormat, format, type);
        // The shared_ptr is passed by value, so the data lives until the completion has run, even
        // if every handle is dropped.
        pendingLoads.push_back(std::async(std::launch::async, &ManagerTex::decodeTask, this, entry, resizeWidth,
                                          resizeHeight));
    }
    // Returned at once; isLoaded stays false until the pump runs this entry's completion.
    return Tex(entry);
}

ManagerTex::Completion ManagerTex::decodeTask(std::shared_ptr<TexDataShared> data, GLuint resizeWidth,
                                              GLuint resizeHeight)
{
    // SDL keeps its error text per thread and frees it only for threads it started itself.
    struct FreeSDLThreadData
    {
        // Runs on every return path, including the early failure returns.
        ~FreeSDLThreadData() { SDL_TLSCleanup(); }
    } freeOnReturn;
    // A unique_lock is used so it can be released early: convertForUpload takes the same
    // non-recursive mutex again.
    std::unique_lock lock(decodeMutex);
    // Cleared so that a stale message from earlier calls on this thread is not reported for this
    // file.
    SDL_ClearError();
    SDL_Surface* decoded = IMG_Load(data->fileName.c_str());
    lock.unlock();
    if (decoded == nullptr)
    {
        const std::string error = SDL_GetError();
        fmt::print("ERROR: SDL_Image Failed to load texture: {:s}\n   Setting this texture to use the DEFAULT "
                   "TEXTURE...\n{:s}: SDL_Image Load error is: '{:s}', '{:s}\n",
                   data->fileName, here(), error, error);
        SDL_ClearError();
        // A failure still yields a completion, so the pump counts it once and the entry gets its
        // fallback on the pump's thread.
        return [this, data] { onFailedLoad(*data); };
    }
    SDL_Surface* converted = convertForUpload(*data, *decoded, resizeWidth, resizeHeight);
    // The decoded surface is not needed after conversion, whether or not conversion succeeded.
    SDL_FreeSurface(decoded);
    if (converted == nullptr)
        return [this, data] { onFailedLoad(*data); };
    // A std::function must be copyable, so the surface is held by a shared_ptr; it is freed when
    // the completion is destroyed, after upload or when dropped at shutdown.
    SurfacePtr image(converted, &SDL_FreeSurface);
    return [this, data, image] {
        upload(*data, *image);
    };
}

SDL_Surface* ManagerTex::convertForUpload(TexDataShared& data, SDL_Surface& decoded, GLuint resizeWidth,
                                          GLuint resizeHeight)
{
    std::lock_guard lock(decodeMutex);
    // With red in the lowest byte, a little-endian machine stores each pixel as R, G, B, A bytes,
    // which matches GL_RGBA with GL_UNSIGNED_BYTE.
    SDL_Surface* converted =
        SDL_CreateRGBSurface(0, decoded.w, decoded.h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (converted == nullptr)
    {
        fmt::print("Error converting from SDL_Image Coords to OpenGL TextureDataOwnsGLHandle Coords!\n");
        fmt::print("ERROR: Could not convert from SDL_Image Coords to OpenGL Tex coords\n   for image: '{:s}'...\n"
                   "   Setting this texture to use the DEFAULT TEXTURE...\n",
                   data.fileName);
        return nullptr;
    }
    // A blend mode of none makes the blit a straight copy, alpha included, instead of blending
    // onto the empty target.
    SDL_SetSurfaceBlendMode(&decoded, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(&decoded, nullptr, converted, nullptr);
    // GL takes the first row in memory as the bottom, so after the flip texture row 0 is the
    // image's bottom row.
    flipRows(*converted);

    const auto [w, h] = requestedSize(converted->w, converted->h, resizeWidth, resizeHeight);
    // Asking for the native size, for example 512 x 300 for a 512 x 300 image, skips the resize
    // and keeps isNativeSize.
    if (w == converted->w && h == converted->h)
        return converted;
    SDL_Surface* resized = resizeSDLSurfaceBilinear(converted, w, h);
    SDL_FreeSurface(converted);
    data.isNativeSize = false;
    return resized;
}

void ManagerTex::onFailedLoad(TexDataShared& data) const
{
    fmt::print("This future's async work FAILED TO PARSE tex within async thread. Doing nothing on main thread...\n");
    // The failed entry draws with the default image, as its message announced; it stays not loaded.
    if (defaultTexture.has_value() && defaultTexture->getTexDataShared().get() != &data)
        data.borrowTextureOf(defaultTexture->getTexDataShared());
}

void ManagerTex::upload(TexDataShared& data, SDL_Surface& image) const
{
    // Without a window there is no context: the data stays unloaded and the surface is freed with
    // the completion.
    if (!ManagerWindowing::windowExists())
        return;
    // A texture without mipmaps gets a maximum level of 0, so level 0 alone is complete with the
    // GL_LINEAR min filter.
    const GLuint name = newBoundTexture(GL_LINEAR, data.isMipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (!data.isMipmapped)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The storage is allocated first with no data, then filled by glTexSubImage2D.
    glTexImage2D(GL_TEXTURE_2D, 0, data.internalFormat, image.w, image.h, 0, data.format, data.type, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.w, image.h, data.format, data.type, image.pixels);
    printOpenGLErrors(70707070, nullptr);

    // glGenerateMipmap is a function pointer loaded at run time; when it is null, no levels beyond
    // 0 are generated.
    if (glGenerateMipmap == nullptr)
        fmt::print("glGenerateMipmap( GLenum target ) requires Open GL 3.0 or higher.\nUpdate OpenGL Driver to gain "
                   "this support...\nNo mipmap generated...\n");
    else if (data.isMipmapped)
    {
        if (ManagerOpenGLState::isCompatibilityProfile())
            glEnable(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // The GL name, size and loaded flag are set last, so code that sees isLoaded also sees a
    // filled texture.
    data.setGLTex(name);
    data.setWidthHeight(image.w, image.h);
    data.isLoaded = true;
    glBindTexture(GL_TEXTURE_2D, 0);
    fmt::print("TexDataShared toString is {:s}\n", data.toString());
    fmt::print("Successfully loaded tex on main thread...\n");
}

int ManagerTex::completeAsyncLoads()
{
    auto& self = get();
    std::vector<std::future<Completion>> ready;
    {
        std::lock_guard lock(self.listsMutex);
        // std::partition moves not-ready futures to the front and returns where the ready ones
        // start. Invalid futures count as not ready and so stay in the list.
        const auto notReadyEnd =
            std::partition(self.pendingLoads.begin(), self.pendingLoads.end(), [](const std::future<Completion>& f) {
                if (!f.valid())
                {
                    fmt::print("\n\n\n\n*** I would have crashed, but we checked this future for valid. Probably only "
                               "see this very rarely!!! Hit ENTER to continue...\n\n\n\n");
                    return true;
                }
                // A zero wait_for polls without blocking.
                return f.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
            });
        // Completions run after the lock is released, so requests from other threads wait only for
        // the partition, not for the GL uploads.
        std::move(notReadyEnd, self.pendingLoads.end(), std::back_inserter(ready));
        self.pendingLoads.erase(notReadyEnd, self.pendingLoads.end());
    }
    for (auto& load : ready)
        load.get()();
    // Failed decodes count too, because each finished future is one completion.
    return static_cast<int>(ready.size());
}

Tex ManagerTex::getDefaultTexture()
{
    const auto& self = get();
    // Before init or after shutdown, this returns a handle with null data.
    return self.defaultTexture.value_or(Tex(std::shared_ptr<TexDataShared>()));
}

Tex ManagerTex::getDefaultWhiteTexture()
{
    const auto& self = get();
    return self.defaultWhiteTexture.value_or(Tex(std::shared_ptr<TexDataShared>()));
}

Tex ManagerTex::loadDynamicTexture(GLenum target, GLint level, GLsizei width, GLsizei height, GLint internalFormat,
                                   GLint border, GLenum format, GLenum type, const void* data)
{
    (void)get();
    // Not placed in the cache, so it is never shared and never listed by toString.
    auto texData = std::make_shared<TexDataShared>("DynamicTexture");
    texData->dimensionality = target;
    texData->internalFormat = internalFormat;
    texData->format = format;
    texData->type = type;
    texData->setWidthHeight(width, height);
    texData->setGLTex(newBoundTexture(GL_LINEAR, GL_LINEAR));
    glTexImage2D(GL_TEXTURE_2D, level, internalFormat, width, height, border, format, type, data);
    return Tex(texData);
}

// Loads still in flight are waited for and their completions dropped: nothing is uploaded after this.
void ManagerTex::waitForPendingLoads()
{
    // Swapping under the lock empties pendingLoads at once. The waiting happens outside the lock,
    // so new requests are not blocked while tasks finish.
    std::vector<std::future<Completion>> inFlight;
    {
        std::lock_guard lock(listsMutex);
        inFlight.swap(pendingLoads);
    }
    for (auto& load : inFlight)
        if (load.valid())
            (void)load.get();
}

void ManagerTex::shutdown()
{
    auto& self = get();
    // Waiting first leaves no running task and no completion for a later pump once the cache is
    // gone.
    self.waitForPendingLoads();
    std::lock_guard lock(self.listsMutex);
    // Handles held elsewhere keep their data alive; clearing drops only the manager's references.
    self.cache.clear();
    self.defaultTexture.reset();
    // With the white texture gone, the guard in init lets a later init start again.
    self.defaultWhiteTexture.reset();
}

std::string ManagerTex::toString()
{
    const auto& self = get();
    std::lock_guard lock(self.listsMutex);
    std::string text = fmt::format("------------------\nManagerTex Status:\n------------------\n   Num Tex in map: {:d}\n",
                                   self.cache.size());
    for (const auto& [key, data] : self.cache)
        text += data->toString();
    return text;
}

} // namespace Kelm
