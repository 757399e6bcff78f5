#pragma once
// The title screen's logo: the game's name in heavy white letters on a dark plate with an orange rim, speed
// streaks trailing from its left edge and an underline, all drawn with the UI's shapes inside one header band
// of the title menu, so it lays out with the menu at every screen size. No part of it takes a pointer.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

// Fills 'band' (an element the menu places and sizes) with the logo; returns the label of the name.
engine::Text& BuildTitleLogo(engine::GameObject& band, const std::string& gameName);
