#pragma once
// The one setting the game stores: how many levels the player has won. The level builder sizes the track from
// it, the screen shows it plus one, and a win raises it.
#include <climits>

#include "engine/runtime/PlayerPrefs.h"

inline constexpr const char* k_levelNoKey = "Level No.";

// The stored number of levels won; 0 when absent. A negative number is no count the game ever writes (a
// settings file edited by hand): it reads as the first level.
inline int StoredLevelNo() {
    int n = engine::PlayerPrefs::GetInt(k_levelNoKey, 0);
    return n < 0 ? 0 : n;
}

// One more level won. The count stops at the largest number it can hold rather than wrapping to a negative.
inline void RaiseStoredLevelNo() {
    int n = StoredLevelNo();
    engine::PlayerPrefs::SetInt(k_levelNoKey, n < INT_MAX ? n + 1 : n);
}
