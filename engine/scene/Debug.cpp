/*
 * Routes the three log levels through one writer, which appends to a process-wide list that grows
 * until ClearFrameLines, and holds the screen message.
 */
#include "engine/scene/Debug.h"

#include <cstdio>

namespace engine {

namespace {
std::vector<std::string> g_frameLines;
bool g_echo = true;
std::string g_screenMessage;

void Write(std::string_view prefix, std::string_view line) {
    // The prefix is not stored: LogError("x") lists "x" but prints "error: x".
    g_frameLines.emplace_back(line);
    // Lengths are passed explicitly because a string_view need not end in a null character.
    if (g_echo)
        std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(line.size()), line.data());
}
} // namespace

void Debug::Log(std::string_view line) {
    Write("", line);
}
void Debug::LogWarning(std::string_view line) {
    Write("warning: ", line);
}
void Debug::LogError(std::string_view line) {
    Write("error: ", line);
}
const std::vector<std::string>& Debug::frameLines() {
    return g_frameLines;
}
void Debug::ClearFrameLines() {
    g_frameLines.clear();
}
void Debug::SetEchoToStderr(bool echo) {
    g_echo = echo;
}
void Debug::SetScreenMessage(std::string message) {
    g_screenMessage = std::move(message);
}
const std::string& Debug::screenMessage() {
    return g_screenMessage;
}

} // namespace engine
