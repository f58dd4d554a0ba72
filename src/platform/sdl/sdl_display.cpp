// The SDL backend's window and present paths. SDL's renderer puts the screen on
// the graphics card as a texture; where the card is an emulation in software
// (a virtual display, a machine without its driver) that costs most of a core,
// and our own scaling into the window's pixels, shown through X's shared
// memory, costs a few per cent with the same pixels on the screen.
#include "sdl_display.h"

#include "platform/picture_fit.h"
#include "x11_window_manager.h"

#include <cstring>
#include <vector>

namespace {

using Platform::PresentPath;

struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr; // the accelerated path
    SDL_Texture* texture = nullptr;
    Platform::Display options;
    PresentPath path = PresentPath::accelerated;
    bool managed = true; // a window manager makes the window fullscreen
    bool fullscreen = false;
    SDL_Rect windowed{};
    // The software path: what the window's pixels last held around the picture.
    SDL_Surface* surface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;
    PictureRect rect{};
    bool cleared = false;
    SDL_Surface* source = nullptr; // the screen's pixels, for SDL's own scaling
    std::vector<int> columns;
};

State s;

constexpr int screenWidth = Platform::screenWidth, screenHeight = Platform::screenHeight;

// The renderers of a graphics card emulated in software, as OpenGL names them.
constexpr const char* emulatedCards[] = {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"};

bool emulatedCard() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(s.renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned rendererName = 0x1F01; // GL_RENDERER
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(rendererName)) : nullptr;
    for (const char* card : emulatedCards)
        if (name && std::strstr(name, card)) return true;
    return false;
}

void dropRenderer() {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.texture = nullptr;
    s.renderer = nullptr;
}

bool openAccelerated(PresentPath asked) {
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (s.renderer && asked == PresentPath::automatic && emulatedCard()) dropRenderer();
    if (s.renderer)
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    if (!s.texture) dropRenderer();
    return s.texture != nullptr;
}

// The window's own pixels, kept by SDL in memory shared with X: left to
// itself SDL would show them through OpenGL again.
bool openSoftware() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_GetWindowSurface(s.window) != nullptr;
}

bool openPresent(PresentPath asked) {
    s.path = PresentPath::accelerated;
    if (asked != PresentPath::software && openAccelerated(asked)) return true;
    s.path = PresentPath::software;
    return openSoftware();
}

void setFullscreen(bool on) {
    if (on == s.fullscreen) return;
    s.fullscreen = on;
    if (s.managed) {
        SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    // Without a window manager the window covers its display itself.
    if (on) {
        SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(s.window), &bounds) != 0) return;
        SDL_SetWindowBordered(s.window, SDL_FALSE);
        SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
        SDL_SetWindowSize(s.window, bounds.w, bounds.h);
    } else {
        SDL_SetWindowBordered(s.window, SDL_TRUE);
        SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
        SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
    }
}

PictureRect placeIn(int width, int height) {
    return pictureRect(width, height, screenWidth, screenHeight,
                       s.options.scaling == Platform::Scaling::wholeMultiples);
}

void showAccelerated(const Image& screen) {
    SDL_UpdateTexture(s.texture, nullptr, screen.pixels.data(), screenWidth * 4);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(s.renderer, &width, &height);
    PictureRect r = placeIn(width, height);
    SDL_Rect to{r.x, r.y, r.width, r.height};
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &to);
    SDL_RenderPresent(s.renderer);
}

// Pixels laid out as ours, the alpha byte unused.
bool ourLayout(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
}

// SDL's scaling: smoothed, or into a window whose pixels are not laid out as ours.
void stretchBySdl(const Image& screen, SDL_Surface* surface, const SDL_Rect& to) {
    bool smooth = s.options.smooth && ourLayout(surface->format);
    Uint32 format = smooth ? surface->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
    void* pixels = const_cast<uint32_t*>(screen.pixels.data());
    if (!s.source || s.source->pixels != pixels || s.source->format->format != format) {
        if (s.source) SDL_FreeSurface(s.source);
        s.source = SDL_CreateRGBSurfaceWithFormatFrom(pixels, screenWidth, screenHeight, 32,
                                                      screenWidth * 4, format);
    }
    if (!s.source) return;
    SDL_Rect target = to;
    if (smooth)
        SDL_SoftStretchLinear(s.source, nullptr, surface, &target);
    else
        SDL_BlitScaled(s.source, nullptr, surface, &target);
}

void showSoftware(const Image& screen) {
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (!surface) return;
    PictureRect r = placeIn(surface->w, surface->h);
    // A new or resized window's pixels, or a new place, start black around the picture.
    bool fresh = !s.cleared || surface != s.surface || surface->w != s.surfaceWidth ||
                 surface->h != s.surfaceHeight || !(r == s.rect);
    s.surface = surface, s.surfaceWidth = surface->w, s.surfaceHeight = surface->h, s.rect = r;
    s.cleared = true;
    if (fresh) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect to{r.x, r.y, r.width, r.height};
    if (ourLayout(surface->format) && !s.options.smooth) {
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        scaleNearest(screen, static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, r,
                     s.columns);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        stretchBySdl(screen, surface, to);
    }
    if (fresh)
        SDL_UpdateWindowSurface(s.window);
    else
        SDL_UpdateWindowSurfaceRects(s.window, &to, 1);
}

} // namespace

namespace SdlDisplay {

SDL_Window* open(const Platform::Display& options) {
    s.window =
        SDL_CreateWindow("Zyndrax", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth,
                         screenHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) return nullptr;
    if (!openPresent(options.present)) {
        close();
        return nullptr;
    }
    s.managed = windowManagerRuns(s.window);
    set(options);
    return s.window;
}

void close() {
    dropRenderer();
    if (s.source) SDL_FreeSurface(s.source);
    if (s.window) SDL_DestroyWindow(s.window);
    s = State{};
}

void show(const Image& screen) {
    if (s.texture)
        showAccelerated(screen);
    else if (s.window)
        showSoftware(screen);
}

bool screenPixel(int windowX, int windowY, int& x, int& y) {
    int width = 0, height = 0, pixelsWide = 0, pixelsHigh = 0;
    SDL_GetWindowSize(s.window, &width, &height);
    if (s.renderer) {
        SDL_GetRendererOutputSize(s.renderer, &pixelsWide, &pixelsHigh);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(s.window)) {
        pixelsWide = surface->w;
        pixelsHigh = surface->h;
    }
    if (width <= 0 || height <= 0 || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    double outX = (windowX + 0.5) * pixelsWide / width,
           outY = (windowY + 0.5) * pixelsHigh / height;
    return pixelUnder(placeIn(pixelsWide, pixelsHigh), screenWidth, screenHeight, outX, outY, x, y);
}

void set(const Platform::Display& options) {
    s.options = options;
    s.cleared = false;
    if (s.texture)
        SDL_SetTextureScaleMode(s.texture,
                                options.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (s.window) setFullscreen(options.fullscreen);
}

Platform::Display current() {
    Platform::Display d = s.options;
    d.fullscreen = s.fullscreen;
    if (s.window && s.managed)
        d.fullscreen = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (s.window) d.present = s.path;
    return d;
}

void toggleFullscreen() {
    s.fullscreen = current().fullscreen;
    setFullscreen(!s.fullscreen);
}

} // namespace SdlDisplay
