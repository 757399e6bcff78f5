#pragma once
// The virtual gamepad: process-wide named axes and buttons that the on-screen touch controls write and the
// player's input manager reads. A read answers from the virtual value first and falls back to the engine's
// named input of the same name only when the virtual answer is 0 or false, so touch and devices work side by
// side. Entries are made on first mention (reads included) and live until the process ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ORVANTE::Kestmoor {

class Gamepad {
public:
    class Axis {
    public:
        void SetValue(float value) { m_value = value; }
        float GetValue() const { return m_value; }

    private:
        float m_value = 0.0f;
    };

    // Press and release are stamped with the engine frame number; the edges read true during the frame
    // after the stamp, whatever order pointer events and readers run in within a frame.
    class Button {
    public:
        void Pressed();
        void Released();
        bool GetButton() const { return m_hold; }
        bool GetButtonDown() const;
        bool GetButtonUp() const;

    private:
        bool m_hold = false;
        std::uint64_t m_pressedFrame = 0;  // 0: never pressed
        std::uint64_t m_releasedFrame = 0; // 0: never released
    };

    static void SetAxis(std::string_view axisName, float value);
    // The virtual value if it is not 0, else the engine's.
    static float GetAxis(std::string_view axisName);
    // GetAxis reduced to -1, 0 or 1.
    static float GetAxisRaw(std::string_view axisName);
    static void PressButton(std::string_view buttonName);
    static void ReleaseButton(std::string_view buttonName);
    static bool GetButton(std::string_view buttonName);
    static bool GetButtonDown(std::string_view buttonName);
    static bool GetButtonUp(std::string_view buttonName);

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V> using Table = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
    static Axis& FindAxis(std::string_view name);
    static Button& FindButton(std::string_view name);
};

} // namespace ORVANTE::Kestmoor
