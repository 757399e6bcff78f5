#pragma once
// Facts about the platform the game runs on, and the frame rate it asks for.
namespace engine {

class Application {
public:
    // True on phones and tablets (touch controls shown, banners sized for them).
    static bool isMobilePlatform() { return s_isMobile; }
    static void SetMobilePlatformForTesting(bool mobile) { s_isMobile = mobile; }
    // Frames per second the app paces itself to; -1 lets the display (or nothing) decide.
    static int targetFrameRate() { return s_targetFrameRate; }
    static void setTargetFrameRate(int fps) { s_targetFrameRate = fps; }

    // Asks the app to end after the current frame (the title's Quit, a confirmed quit from a level).
    static void Quit() { s_quitAsked = true; }
    static bool quitAsked() { return s_quitAsked; }
    // Whether the game can end itself. A page in a browser cannot close its own tab, so there the title
    // offers no Quit (the player leaves the page instead).
    static bool canQuit() { return s_canQuit; }
    static void SetCanQuitForTesting(bool canQuit) { s_canQuit = canQuit; }
    // Whether the game wants its window to cover the desktop (borderless, at the desktop's size). The app
    // applies a change before the next frame; the game lays itself out for the window's drawable size, so
    // nothing else has to follow.
    static bool fullscreen() { return s_fullscreen; }
    static void setFullscreen(bool fullscreen) { s_fullscreen = fullscreen; }

private:
#if defined(__ANDROID__) || defined(KESTMOOR_IOS)
    static inline bool s_isMobile = true;
#else
    static inline bool s_isMobile = false;
#endif
    static inline int s_targetFrameRate = -1;
    static inline bool s_quitAsked = false;
#ifdef __EMSCRIPTEN__
    static inline bool s_canQuit = false;
#else
    static inline bool s_canQuit = true;
#endif
    static inline bool s_fullscreen = false;
};

} // namespace engine
