/*
 * Creates OpenGL ES 3 contexts in two ways: without any surface through EGL, or with a window
 * through SDL. The factories at the end build an object, run its Init and hand it out only on
 * success; otherwise its destructor undoes the steps that were completed and the error string says
 * why. A successful Init leaves the context current on the calling thread. The window variant also
 * copies finished frames to its window and translates SDL events into input.
 */
#include "engine/render/gl/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/gl/WindowInput.h"

namespace engine {
namespace {

std::string EglErrorName(EGLint e) {
    switch (e) {
    case EGL_SUCCESS:
        return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
        return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
        return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
        return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
        return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
        return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
        return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY:
        return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
        return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER:
        return "EGL_BAD_PARAMETER";
    default:
        return "EGL error " + std::to_string(e);
    }
}

// Matches whole names in a space-separated list, since a plain substring search would also accept
// a longer name that contains the wanted one. Skipping n characters after a partial match loses
// nothing, because the matched text has no space in it and so no new name can start there. A null
// list, which EGL returns when the query fails, counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) {
        return false;
    }
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) {
            return true;
        }
    }
    return false;
}

class HeadlessContext : public GlContext {
public:
    // Also cleans up after an Init that stopped halfway, so each handle is tested. The context is
    // released from the thread first, because EGL defers destroying a context that is still
    // current.
    ~HeadlessContext() override {
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) {
                eglDestroyContext(display_, context_);
            }
            eglTerminate(display_);
        }
    }

    bool Init(std::string& error) {
        // Querying without a display returns the client extensions, which have to be known before
        // a platform display can be requested.
        const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!HasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
            error = "EGL_MESA_platform_surfaceless is not offered";
            return false;
        }
        // An extension function, so it is looked up at run time instead of being linked.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            error = "eglGetPlatformDisplayEXT is missing";
            return false;
        }
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY) {
            error = "no surfaceless display: " + EglErrorName(eglGetError());
            return false;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            error = "eglInitialize: " + EglErrorName(eglGetError());
            eglTerminate(display_);
            // Marks the display as gone, so the destructor does not terminate it a second time.
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        // This one is a display extension and can be queried only after eglInitialize. It is what
        // permits eglMakeCurrent below to bind a context with no surfaces.
        if (!HasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
            error = "EGL_KHR_surfaceless_context is not offered";
            return false;
        }
        // The bound API decides which kind of context eglCreateContext makes, so this has to come
        // before it.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            error = "eglBindAPI: " + EglErrorName(eglGetError());
            return false;
        }
        // The surface type is given as 0 because EGL's default asks for window support, which
        // would rule out configurations that a surfaceless display may offer.
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT_KHR, EGL_SURFACE_TYPE, 0, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as
        // well.
        if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1) {
            error = "no ES 3 configuration: " + EglErrorName(eglGetError());
            return false;
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
        if (context_ == EGL_NO_CONTEXT) {
            error = "eglCreateContext: " + EglErrorName(eglGetError());
            return false;
        }
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            error = "eglMakeCurrent: " + EglErrorName(eglGetError());
            return false;
        }
        return true;
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

// Letters, digits and function keys are mapped by their offset, which relies on both enumerations
// numbering each of these ranges consecutively: SDLK_c is 2 past SDLK_a, so it becomes KeyCode::A
// + 2. Other keys are looked up in the table, and a key missing there gives KeyCode::None.
KeyCode KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    }
    static const std::map<SDL_Keycode, KeyCode> named = {
        {SDLK_ESCAPE, KeyCode::Escape},      {SDLK_RETURN, KeyCode::Return},     {SDLK_SPACE, KeyCode::Space},
        {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_TAB, KeyCode::Tab},          {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},   {SDLK_UP, KeyCode::UpArrow},        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_LSHIFT, KeyCode::LeftShift},   {SDLK_RSHIFT, KeyCode::RightShift}, {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_RCTRL, KeyCode::RightControl}, {SDLK_LALT, KeyCode::LeftAlt},      {SDLK_RALT, KeyCode::RightAlt},
    };
    auto it = named.find(k);
    return it == named.end() ? KeyCode::None : it->second;
}

class WindowContext : public GlContext {
public:
    // Tears down in reverse order of creation: the context before its window, and the window
    // before the video subsystem. The tests let it run after an Init that failed at any step.
    ~WindowContext() override {
        if (context_) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        if (started_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool Init(int width, int height, const std::string& title, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display for a window (") + SDL_GetError() + ")";
            return false;
        }
        // Set only after the subsystem started, because SDL counts starts and stops and the
        // destructor must balance exactly this one.
        started_ = true;
        // SDL falls back to drawing nowhere when there is no display; a window nobody can see is
        // only wanted when asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        // With SDL_VIDEODRIVER unset, landing on "offscreen" is an error; with it set to
        // "offscreen", the same driver is accepted.
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
            !(asked && std::strcmp(asked, driver) == 0)) {
            error = "no display for a window (set DISPLAY, or run under xvfb-run)";
            return false;
        }
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window_) {
            error = std::string("cannot open a window (") + SDL_GetError() + ")";
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("no OpenGL ES 3.0 context for the window (") + SDL_GetError() + ")";
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        // Interval 0 makes the buffer swap return without waiting for the display's vertical
        // retrace, so Present does not pace the frame loop.
        SDL_GL_SetSwapInterval(0);
        input_ = WindowInput(height);
        return true;
    }

    bool windowed() const override { return true; }

    // Scales the width x height picture in fbo to the window's whole drawable area, with linear
    // filtering when the sizes differ. The drawable size is asked for on each call instead of
    // being remembered. Framebuffer 0 is left bound for both reading and drawing, so a caller that
    // goes on rendering off screen must bind its own target again.
    void Present(unsigned fbo, int width, int height) override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(window_);
    }

    // Drains the whole SDL queue between BeginEvents and EndEvents, so one call forms one batch of
    // input. A quit request does not cut the batch short. Once open_ is false nothing sets it
    // back, so all later calls return false too.
    bool PumpEvents() override {
        input_.BeginEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                open_ = false;
                break;
            case SDL_MOUSEMOTION:
                input_.MouseMove(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Buttons are numbered left 0, right 1, middle 2, which differs from SDL's own
                // order; any further button is passed on as -1.
                const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                                   : e.button.button == SDL_BUTTON_RIGHT  ? 1
                                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
                input_.MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
                break;
            }
            case SDL_MOUSEWHEEL:
                input_.Wheel(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // SDL repeats key-down events while a key is held; only the real press and release
                // are forwarded.
                if (e.key.repeat == 0) {
                    input_.Key(KeyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int w = 0, h = 0;
                // SDL reports finger positions as fractions of the window, from 0 to 1, so the
                // window size goes along for conversion to pixels.
                SDL_GetWindowSize(window_, &w, &h);
                input_.Finger(static_cast<long long>(e.tfinger.fingerId), e.tfinger.x, e.tfinger.y, w, h,
                              e.type == SDL_FINGERDOWN, e.type == SDL_FINGERUP);
                break;
            }
            default:
                break;
            }
        }
        input_.EndEvents();
        return open_;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool started_ = false;
    bool open_ = true;
    // Placeholder until Init replaces it with one built for the real window height.
    WindowInput input_{0};
};

} // namespace

GlContext::~GlContext() = default;

// On failure the unique_ptr destroys the half-built context on return, and the caller gets null
// with the reason in error.
std::unique_ptr<GlContext> GlContext::CreateHeadless(std::string& error) {
    auto c = std::make_unique<HeadlessContext>();
    if (!c->Init(error)) {
        return nullptr;
    }
    return c;
}

std::unique_ptr<GlContext> GlContext::CreateWindow(int width, int height, const std::string& title,
                                                   std::string& error) {
    auto c = std::make_unique<WindowContext>();
    if (!c->Init(width, height, title, error)) {
        return nullptr;
    }
    return c;
}

// glGetString returns null when no context is current, and a std::string must not be built from
// null.
std::string GlContext::version() const {
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v ? v : "";
}

// Does nothing by default, which suits a context without a window; WindowContext overrides it.
void GlContext::Present(unsigned, int, int) {}

} // namespace engine
