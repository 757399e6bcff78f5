// The browser toolchain's end-to-end check, run in the game's page shell by tools/web/check.mjs: a WebGL 2
// context (the renderer's GLES 3.0 path) cleared to a known colour every frame, a ball falling onto the
// ground in a Bullet world, a path on a one-polygon Detour navigation mesh, a WAV played from memory by
// SDL2_mixer, and an exception thrown and caught. After a few frames it prints one console line
// "proof {...}" with what it found; on every resize of the drawing buffer it prints "size {...}".

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <btBulletDynamicsCommon.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The clear colour, as bytes: what the check reads back from the page's pixels.
constexpr std::uint8_t k_clear[3] = {51, 153, 102};
// Frames drawn before the report, so the page has composited the canvas at least once.
constexpr int k_reportFrame = 3;

// The page shell's safe-area insets (top, right, bottom, left) in drawing-buffer pixels; -1 without the
// shell. (JavaScript, which the formatter would read as C++.)
// clang-format off
EM_JS(int, kestmoor_safe_area_inset, (int side), {
    return typeof kestmoorSafeArea === "function" ? Math.round(kestmoorSafeArea()[side]) : -1;
});
// clang-format on

// A ball of radius 0.5 dropped from 5 units onto a ground whose top is at 0: after three seconds of
// 1/60 s steps it rests with its centre at about 0.5.
float DropBall() {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));

    btBoxShape groundShape(btVector3(50, 0.5f, 50));
    btDefaultMotionState groundMotion(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, &groundMotion, &groundShape));
    world.addRigidBody(&ground);

    btSphereShape ballShape(0.5f);
    btVector3 inertia;
    ballShape.calculateLocalInertia(1, inertia);
    btDefaultMotionState ballMotion(btTransform(btQuaternion::getIdentity(), btVector3(0, 5, 0)));
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &ballMotion, &ballShape, inertia));
    world.addRigidBody(&ball);

    for (int i = 0; i < 180; ++i)
        world.stepSimulation(1.0f / 60.0f, 0);
    const float y = ball.getCenterOfMassPosition().y();
    world.removeRigidBody(&ball);
    world.removeRigidBody(&ground);
    return y;
}

// A 5 x 5 square polygon at height 0 as a navigation mesh tile; the path from one corner region to the
// other stays in the one polygon and runs straight.
nlohmann::json FindPath() {
    const unsigned short verts[] = {0, 0, 0, 0, 0, 10, 10, 0, 10, 10, 0, 0}; // in cells
    constexpr int k_vertsPerPoly = 6;
    unsigned short polys[2 * k_vertsPerPoly];
    for (unsigned short& p : polys)
        p = 0xffff; // no vertex, no neighbour: a border
    for (unsigned short i = 0; i < 4; ++i)
        polys[i] = i;
    unsigned short flags = 1;
    unsigned char area = 0;

    dtNavMeshCreateParams params = {};
    params.verts = verts;
    params.vertCount = 4;
    params.polys = polys;
    params.polyFlags = &flags;
    params.polyAreas = &area;
    params.polyCount = 1;
    params.nvp = k_vertsPerPoly;
    params.walkableHeight = 2;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.5f;
    params.bmin[0] = params.bmin[1] = params.bmin[2] = 0;
    params.bmax[0] = params.bmax[2] = 5;
    params.bmax[1] = 1;
    params.cs = 0.5f;
    params.ch = 0.2f;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return {{"error", "dtCreateNavMeshData failed"}};
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh(dtAllocNavMesh(), dtFreeNavMesh);
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return {{"error", "dtNavMesh::init failed"}};
    }
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(),
                                                                     dtFreeNavMeshQuery);
    if (dtStatusFailed(query->init(mesh.get(), 64))) return {{"error", "dtNavMeshQuery::init failed"}};

    dtQueryFilter filter;
    const float extents[3] = {1, 2, 1};
    const float start[3] = {1, 0.5f, 1};
    const float end[3] = {4, 0.5f, 4};
    dtPolyRef startRef = 0, endRef = 0;
    float startPoint[3], endPoint[3];
    query->findNearestPoly(start, extents, &filter, &startRef, startPoint);
    query->findNearestPoly(end, extents, &filter, &endRef, endPoint);
    if (!startRef || !endRef) return {{"error", "no polygon near the points"}};
    dtPolyRef path[8];
    int pathCount = 0;
    query->findPath(startRef, endRef, startPoint, endPoint, &filter, path, &pathCount, 8);
    float straight[3 * 8];
    int straightCount = 0;
    query->findStraightPath(startPoint, endPoint, path, pathCount, straight, nullptr, nullptr, &straightCount,
                            8);
    std::vector<std::vector<float>> points;
    for (int i = 0; i < straightCount; ++i)
        points.push_back({straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]});
    return {{"polygons", pathCount}, {"points", points}};
}

// A tenth of a second of a 440 Hz tone as a 16-bit mono WAV file in memory.
std::vector<std::uint8_t> ToneWav() {
    constexpr int k_rate = 22050, k_samples = k_rate / 10;
    std::vector<std::uint8_t> wav;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        wav.push_back(std::uint8_t(v));
        wav.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + 2 * k_samples);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(k_rate);
    u32(2 * k_rate);
    u16(2);
    u16(16);
    tag("data");
    u32(2 * k_samples);
    for (int i = 0; i < k_samples; ++i)
        u16(std::uint16_t(std::int16_t(8000 * std::sin(2 * M_PI * 440 * i / k_rate))));
    return wav;
}

bool ThrowAndCatch() {
    try {
        throw std::runtime_error("thrown");
    } catch (const std::runtime_error& e) {
        return std::string(e.what()) == "thrown";
    }
    return false;
}

struct Proof {
    SDL_Window* window = nullptr;
    int frame = 0;
    nlohmann::json report;
};
Proof g_proof;

nlohmann::json DrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g_proof.window, &w, &h);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    return {{"w", w}, {"h", h}, {"cssW", cssW}, {"cssH", cssH}, {"dpr", emscripten_get_device_pixel_ratio()}};
}

void Frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            std::printf("size %s\n", DrawableSize().dump().c_str());
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g_proof.window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(k_clear[0] / 255.0f, k_clear[1] / 255.0f, k_clear[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (++g_proof.frame == k_reportFrame) {
        std::uint8_t pixel[4] = {};
        glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        g_proof.report["readPixels"] = {pixel[0], pixel[1], pixel[2]};
        g_proof.report["size"] = DrawableSize();
        g_proof.report["safeArea"] = {kestmoor_safe_area_inset(0), kestmoor_safe_area_inset(1),
                                      kestmoor_safe_area_inset(2), kestmoor_safe_area_inset(3)};
        std::printf("proof %s\n", g_proof.report.dump().c_str());
    }
    SDL_GL_SwapWindow(g_proof.window);
}

} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::printf("proof {\"error\": \"SDL_Init: %s\"}\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    g_proof.window = SDL_CreateWindow("Kestmoor", 0, 0, int(cssW), int(cssH),
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = g_proof.window ? SDL_GL_CreateContext(g_proof.window) : nullptr;
    if (!context) {
        std::printf("proof {\"error\": \"no WebGL 2 context: %s\"}\n", SDL_GetError());
        return 1;
    }

    nlohmann::json& r = g_proof.report;
    r["gl"] = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    r["ballY"] = DropBall();
    r["navigation"] = FindPath();
    r["exception"] = ThrowAndCatch();

    // The page's audio starts suspended until the player first touches or presses a key; the shell then
    // resumes it. Opening the device and starting the sound must work before that.
    nlohmann::json& audio = r["audio"];
    audio["open"] = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    static std::vector<std::uint8_t> wav = ToneWav();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    audio["wavBytes"] = chunk ? int(chunk->alen) : 0;
    audio["channel"] = chunk ? Mix_PlayChannel(-1, chunk, 0) : -1;

    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
