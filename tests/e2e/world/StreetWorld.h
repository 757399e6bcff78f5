#pragma once
// A headless host for the shipped street, with input and UI systems and a settings folder of the test's own
// (the stored number of levels won is set there before a load). Logging stays quiet; the builder's last
// pick, the ads facade, the named-input overrides and the clock start and end as at a fresh start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"
#include "engine/ui/UISystem.h"
#include "game/EasyAds.h"
#include "game/LevelManger.h"

namespace ORVANTE::Kestmoor::testing {

class StreetWorld : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestmoor-street-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_data = pattern;
        engine::PlayerPrefs::SetDataDirectory(m_data);
        engine::Debug::SetEchoToStderr(false);
        LevelManger::lastRandomNumber = 0;
        EasyAds::instance = nullptr;
    }
    void TearDown() override {
        engine::Input::ClearOverrides();
        engine::Debug::SetEchoToStderr(true);
        engine::PlayerPrefs::SetDataDirectory("");
        engine::TimeControl::Reset();
        std::error_code ec;
        std::filesystem::remove_all(m_data, ec);
    }

    engine::Host host;
    engine::InputSystem input{host};
    engine::UISystem ui{host};
    std::string m_data;
};

} // namespace ORVANTE::Kestmoor::testing
