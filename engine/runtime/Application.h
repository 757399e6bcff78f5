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

private:
#if defined(__ANDROID__) || defined(KESTMOOR_IOS)
    static inline bool s_isMobile = true;
#else
    static inline bool s_isMobile = false;
#endif
    static inline int s_targetFrameRate = -1;
};

} // namespace engine
