#pragma once
// The development log: one line at a time to standard error. The host also keeps the lines written during the
// current frame, so a trace can list them.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Debug {
public:
    // Writes one line (a newline is added) to standard error and to the frame's line list.
    static void Log(std::string_view line);
    // Same channel, marked as a warning or an error for the reader.
    static void LogWarning(std::string_view line);
    static void LogError(std::string_view line);

    // Lines logged since the last ClearFrameLines(); the host clears it at the start of every frame.
    static const std::vector<std::string>& frameLines();
    static void ClearFrameLines();
    // When false, lines still reach the frame list but not standard error (tests that expect noise).
    static void SetEchoToStderr(bool echo);

    // A problem the development build keeps on screen until it is put right (a watched file that fails to
    // load): the UI draws it over everything at the top of the screen; empty shows nothing.
    static void SetScreenMessage(std::string message);
    static const std::string& screenMessage();
};

} // namespace engine
