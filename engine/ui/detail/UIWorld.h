#pragma once
// Per-world UI state: the enabled canvases, kept by Canvas::OnEnable/OnDisable so that neither the pointer
// dispatch nor the renderer has to search the world each frame, and the order they stack in; and the
// elements that change places with the screen's orientation (AspectLayout), awake or hidden.
#include <cstddef>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/AspectLayout.h"
#include "engine/ui/Canvas.h"

namespace engine {

struct UIWorld final : World::Extension {
    explicit UIWorld(World&) {
        canvases.reserve(16);
        layouts.reserve(64);
    }
    std::vector<Canvas*> canvases;      // enabled canvases, in the order they were enabled
    std::vector<AspectLayout*> layouts; // every AspectLayout that has woken and is not destroyed

    // Calls fn on every root canvas from the bottom of the stack to the top (topFirst false) or the other
    // way: by sortingOrder, and among equals the one enabled later lies on top. Stops when fn returns true.
    // Picks the next one by scanning, which keeps it free of allocation for the few canvases a scene has.
    template <class Fn> void ForEachRootCanvas(bool topFirst, Fn&& fn) const {
        struct Rank {
            int order;
            std::size_t index;
            bool operator<(const Rank& o) const {
                return order < o.order || (order == o.order && index < o.index);
            }
        };
        bool haveBound = false;
        Rank bound{};
        for (std::size_t round = 0; round < canvases.size(); ++round) {
            bool found = false;
            Rank best{};
            for (std::size_t i = 0; i < canvases.size(); ++i) {
                Rank k{canvases[i]->sortingOrder, i};
                if (haveBound && (topFirst ? !(k < bound) : !(bound < k))) continue;
                if (!found || (topFirst ? best < k : k < best)) {
                    best = k;
                    found = true;
                }
            }
            if (!found) return;
            bound = best;
            haveBound = true;
            Canvas* c = canvases[best.index];
            if (c->isRootCanvas() && fn(*c)) return;
        }
    }
};

} // namespace engine
