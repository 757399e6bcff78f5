/*
 * Draws a world each frame with OpenGL: a shadow map seen from the light, opaque batches, sky,
 * transparent batches, particles, then overlays. RenderFrame drives the rest: it builds the draw
 * lists and fills one FrameUniforms, and DrawBatches then asks MeshFor for vertex data and
 * UseSurface for a program. Mesh assets and surface programs are set up at first use and kept
 * until Destroy, while Init uploads the primitives. The passes share GL state such as depth,
 * blending and the bound framebuffer, so their order matters. FitShadowBox, at the end, places the
 * light's view for the shadow pass.
 */
#include "engine/render/Renderer.h"

#include "engine/render/detail/Gl.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/Mesh.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Light.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/ShadowBox.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/render/detail/RenderWorld.h"
#include "engine/render/detail/Shaders.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#if __has_include("engine/particles/ParticleSystem.h")
#include "engine/particles/ParticleSystem.h"
// Set only when the particle header can be found, so the renderer also builds without that module;
// DrawParticles then does nothing.
#define KESTMOOR_HAS_PARTICLES 1
#endif

namespace engine {

namespace {

// These two stand in for a batch that has no material.
constexpr Color k_defaultMaterialColor{0.8f, 0.8f, 0.8f, 1.0f};
constexpr float k_defaultSmoothness = 0.2f;

// Converts an authored sRGB colour to linear light with a plain 2.2 power, dropping alpha. The
// scale is applied after the power, so it multiplies light and not the authored value: 0.5 becomes
// about 0.218, and with scale 2 about 0.435. Components must not be negative, because pow gives
// NaN for a negative base with this exponent.
Vector3 Linear(Color c, float scale = 1.0f) {
    return {std::pow(c.r, 2.2f) * scale, std::pow(c.g, 2.2f) * scale, std::pow(c.b, 2.2f) * scale};
}

struct Program {
    GLuint id = 0;
    // Gives -1 for a name the linked program does not use. glUniform calls ignore that location,
    // so callers need no check.
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

// Joins two source strings, because GLSL wants the #version line of the prelude before anything
// else. A failed compile is logged and the shader object is still returned; the link that follows
// then fails and is logged as well.
GLuint Compile(GLenum stage, const char* prelude, const char* body, const char* label) {
    GLuint s = glCreateShader(stage);
    const char* parts[2] = {prelude, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::Log(std::string("renderer: the ") + label + " shader does not compile: " + log);
    }
    return s;
}

// Returns a program object even when linking failed, so its id stays nonzero. UseSurface relies on
// that: a broken variant is reported once and not linked again on each draw.
Program Link(const char* prelude, const char* vs, const char* fs, const char* label) {
    Program p;
    p.id = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, prelude, vs, label);
    GLuint f = Compile(GL_FRAGMENT_SHADER, prelude, fs, label);
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Debug::Log(std::string("renderer: the ") + label + " shaders do not link: " + log);
    }
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// One shape's buffers on the GPU. The vertex array records the layout and the index buffer, so a
// draw binds it alone and then aims the instance attributes.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    // MeshFor compares this with the handle of the mesh at hand to notice that an address now
    // belongs to another asset.
    ObjectHandle source; // the mesh asset it was made from (none for primitives)
};

// Interleaved position, normal and uv.
struct MeshVertex {
    // Eight floats, 32 bytes, with the normal at byte 12 and the uv at byte 24. Upload's attribute
    // offsets repeat these numbers, so change both together.
    float p[3], n[3], uv[2];
};

// Fills g from separate arrays, creating its GL objects the first time and replacing their
// contents after that. Positions set the vertex count: a missing normal becomes straight up and a
// missing uv becomes zero, so shorter arrays are never read past their end.
void Upload(GpuMesh& g, const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
            const std::vector<Vector2>& uv, const unsigned* indices, std::size_t indexCount) {
    std::vector<MeshVertex> v(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Vector3 n = i < normals.size() ? normals[i] : Vector3::up();
        Vector2 t = i < uv.size() ? uv[i] : Vector2{};
        v[i] = {{positions[i].x, positions[i].y, positions[i].z}, {n.x, n.y, n.z}, {t.x, t.y}};
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertices);
        glGenBuffers(1, &g.indices);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the bound vertex array, so this has to come after
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(unsigned)), indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    // Attributes 3 to 6 carry the four columns of an instance's matrix and advance once per
    // instance, not per vertex. Only the divisor is fixed here; DrawBatches sets their pointers
    // for each batch.
    for (GLuint a = 3; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbinding keeps a later index buffer binding from changing this mesh's vertex array.
    glBindVertexArray(0);
    g.indexCount = GLsizei(indexCount);
}

// One corner of a particle quad, 36 bytes: position at 0, corner at 12 and colour at 20, the
// offsets Init gives to GL. The corner runs from -1 to 1 on both axes.
struct ParticleVertex {
    float p[3];
    float corner[2];
    float color[4];
};

} // namespace

// The surface program's uniforms, found once per program.
struct SurfaceUniforms {
    // UseSurface fills this by position in a braced list, so the order of the members must match
    // the order of the names there. All are GLint, and the compiler would not notice a swap.
    GLint viewProjection, shadowMatrix, normalBias, color, emission, smoothness, lit, receiveShadows, toLight,
        lightColor, ambientSky, ambientGround, shadowStrength, shadowsOn, shadowTexel, cameraPosition,
        fogColor, fog, shadowMap, patternScale, time;
};

// What every surface program is given once per frame: the view, the sun, the sky's light, fog and clock.
struct FrameUniforms {
    // RenderFrame fills this once per frame before the first surface draw, and UseSurface copies
    // it into each program the frame uses.
    Matrix4x4 viewProjection, shadowMatrix;
    float normalBias = 0, shadowStrength = 0, shadowTexel = 0, time = 0;
    int shadowsOn = 0;
    Vector3 toLight, lightColor, ambientSky, ambientGround, cameraPosition, fogColor, fog;
};

// Holds the GL objects, their capacities and the lists rebuilt each frame. Init must run before
// any drawing, and both it and Destroy need the GL context to be current.
struct Renderer::Impl {
    Window* window = nullptr;
    bool gles = false;
    const char* prelude = "";
    Program shadow, sky, particles, overlay;
    // One surface program per material pattern, linked on the first draw that needs it; 'framed' says it
    // has been given this frame's uniforms.
    std::array<Program, Material::k_patternCount> surfaces{};
    std::array<SurfaceUniforms, Material::k_patternCount> surfaceUniforms{};
    std::array<bool, Material::k_patternCount> framed{};
    FrameUniforms frame;
    GLint shadowViewProjection = -1;
    struct {
        GLint inverseViewProjection, top, horizon, ground, toLight, sunColor, sunSize;
    } sk{};
    struct {
        GLint viewProjection, cameraPosition, fog, fogColor, additive;
    } pu{};
    GLint overlayProjection = -1, overlayFont = -1;

    // Indexed by detail level, then by PrimitiveType. Slot 0 of each level belongs to None and
    // stays empty.
    std::array<std::array<GpuMesh, k_primitiveTypeCount>, k_primitiveDetailLevels> primitives{};
    // Keyed by address, with the handle in GpuMesh::source telling a reused address apart.
    // References to the values survive a rehash, so MeshFor can return pointers into the map.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    // The shadow and camera passes keep separate instance buffers, so filling one does not
    // overwrite matrices that draws already issued from the other still need.
    GLuint cameraInstances = 0, shadowInstances = 0;
    // Capacities here and below are in bytes, not elements.
    std::size_t cameraInstanceCapacity = 0, shadowInstanceCapacity = 0;
    GLuint shadowMap = 0, shadowFramebuffer = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleBuffer = 0;
    std::size_t particleCapacity = 0;
    std::vector<ParticleVertex> particleVertices;
    GLuint overlayVao = 0, overlayBuffer = 0;
    std::size_t overlayCapacity = 0;
    GLuint fontTexture = 0;
    // The font and version last copied into fontTexture; UploadOverlay uploads again when either
    // differs.
    const Texture2D* fontSource = nullptr;
    std::uint32_t fontVersion = 0;

    DrawList cameraList, shadowList;
    OverlayList overlayList;
    FrameStats::Draw stats;
    bool drewScene = false;

    void Init();
    void Destroy();
    // The program of this pattern, linked now if it was not, in use and given this frame's uniforms.
    const SurfaceUniforms& UseSurface(int pattern);
    GpuMesh* MeshFor(const MeshKey& key);
    void UploadInstances(GLuint buffer, std::size_t& capacity, const std::vector<Matrix4x4>& instances);
    void DrawBatches(const DrawList& list, GLuint instanceBuffer, bool shadowPass, bool transparent);
    void RenderShadowMap(World& world, const Light& light, const Camera& cam, Matrix4x4& shadowMatrix,
                         float& texelWorld);
    void DrawSky(const Camera& cam, const RenderSettingsData& s, const Light* light);
    void DrawParticles(World& world, const Camera& cam, const RenderSettingsData& s, const Matrix4x4& vp);
    void DrawOverlay(bool worldSpace, const Matrix4x4& projection);
    void UploadOverlay();
};

// Runs once, from the constructor. It links the fixed programs and looks up their uniforms,
// uploads the primitives and sets up the shadow map and the streaming buffers. Surface programs
// wait for UseSurface.
void Renderer::Impl::Init() {
    gles = window->api() == GraphicsApi::GLES30;
    // The same shader bodies serve both APIs; only this header differs. GLES needs default
    // precisions stated, since fragment shaders there have none for float.
    prelude =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    shadow = Link(prelude, shaders::k_shadowVertex, shaders::k_shadowFragment, "shadow");
    sky = Link(prelude, shaders::k_skyVertex, shaders::k_skyFragment, "sky");
    particles = Link(prelude, shaders::k_particleVertex, shaders::k_particleFragment, "particle");
    overlay = Link(prelude, shaders::k_overlayVertex, shaders::k_overlayFragment, "overlay");

    shadowViewProjection = shadow.Uniform("uViewProjection");
    // Filled by position, so this order must follow the members of sk; the same holds for pu
    // below.
    sk = {sky.Uniform("uInverseViewProjection"),
          sky.Uniform("uTop"),
          sky.Uniform("uHorizon"),
          sky.Uniform("uGround"),
          sky.Uniform("uToLight"),
          sky.Uniform("uSunColor"),
          sky.Uniform("uSunSize")};
    pu = {particles.Uniform("uViewProjection"), particles.Uniform("uCameraPosition"),
          particles.Uniform("uFog"), particles.Uniform("uFogColorSrgb"), particles.Uniform("uAdditive")};
    overlayProjection = overlay.Uniform("uProjection");
    overlayFont = overlay.Uniform("uFont");

    // Starts at 1 because 0 is None, which has no geometry.
    for (int level = 0; level < k_primitiveDetailLevels; ++level)
        for (int i = 1; i < k_primitiveTypeCount; ++i) {
            const MeshData& d = GetPrimitive(PrimitiveType(i), level);
            Upload(primitives[std::size_t(level)][std::size_t(i)], d.positions, d.normals, d.uv,
                   d.indices.data(), d.indices.size());
        }
    glGenBuffers(1, &cameraInstances);
    glGenBuffers(1, &shadowInstances);

    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, k_shadowMapSize, k_shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With the compare mode below, linear filtering blends the results of depth comparisons rather
    // than the depths, which softens shadow edges. A minifying filter without mipmaps is also
    // required, because the texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth and no colour attachment, so colour writes and reads are both
    // switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::Log("renderer: the shadow map cannot be drawn to; shadows are off");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The core profile refuses to draw without a bound vertex array, even when the vertex shader
    // reads no attributes, as in DrawSky.
    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleVao);
    // Each attribute pointer remembers the buffer bound at the time of the call. DrawParticles may
    // therefore give this buffer new storage later without setting the layout again.
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(20));
    // Room for 4096 particles at six vertices each; the vector grows past that if needed.
    particleVertices.reserve(6 * 4096);

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayBuffer);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    glEnableVertexAttribArray(0);
    // Offsets 0, 12, 20 and 36 stand for three, two, four and four floats and have to agree with
    // the layout of OverlayVertex.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(20));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(36));
    glBindVertexArray(0);

    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // A single zero texel makes the texture complete, so it can be bound and sampled before a font
    // arrives.
    const std::uint8_t blank = 0;
    // Rows of one-byte texels are packed tightly, while GL by default expects each row to start on
    // a multiple of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Frees what Init and the draw calls created. GL ignores the name 0, so the empty primitive slots
// need no test.
void Renderer::Impl::Destroy() {
    for (auto& level : primitives)
        for (GpuMesh& g : level) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vertices);
            glDeleteBuffers(1, &g.indices);
        }
    for (auto& [mesh, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vertices);
        glDeleteBuffers(1, &g.indices);
    }
    const GLuint buffers[] = {cameraInstances, shadowInstances, particleBuffer, overlayBuffer};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {emptyVao, particleVao, overlayVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteFramebuffers(1, &shadowFramebuffer);
    glDeleteTextures(1, &shadowMap);
    glDeleteTextures(1, &fontTexture);
    for (Program* p : {&shadow, &sky, &particles, &overlay})
        glDeleteProgram(p->id);
    for (Program& p : surfaces)
        if (p.id) glDeleteProgram(p.id);
}

// Returned locations belong to the program just put in use, so the caller may set per-batch
// uniforms straight away. The reference points into a fixed array and stays valid.
const SurfaceUniforms& Renderer::Impl::UseSurface(int pattern) {
    const std::size_t i = std::size_t(pattern);
    Program& p = surfaces[i];
    SurfaceUniforms& u = surfaceUniforms[i];
    if (!p.id) {
        // The define goes after the prelude because #version must come first. Pattern 2, for
        // instance, adds the line "#define PATTERN 2", and the one shader source compiles to that
        // variant.
        const std::string variant =
            std::string(prelude) + "#define PATTERN " + std::to_string(pattern) + "\n";
        p = Link(variant.c_str(), shaders::k_surfaceVertex, shaders::k_surfaceFragment, "surface");
        u = {p.Uniform("uViewProjection"),
             p.Uniform("uShadowMatrix"),
             p.Uniform("uNormalBias"),
             p.Uniform("uColor"),
             p.Uniform("uEmission"),
             p.Uniform("uSmoothness"),
             p.Uniform("uLit"),
             p.Uniform("uReceiveShadows"),
             p.Uniform("uToLight"),
             p.Uniform("uLightColor"),
             p.Uniform("uAmbientSky"),
             p.Uniform("uAmbientGround"),
             p.Uniform("uShadowStrength"),
             p.Uniform("uShadowsOn"),
             p.Uniform("uShadowTexel"),
             p.Uniform("uCameraPosition"),
             p.Uniform("uFogColor"),
             p.Uniform("uFog"),
             p.Uniform("uShadowMap"),
             p.Uniform("uPatternScale"),
             p.Uniform("uTime")};
    }
    glUseProgram(p.id);
    // Uniform values stay with a program, so one upload per frame is enough however often the
    // batches switch back to it.
    if (!framed[i]) {
        const FrameUniforms& f = frame;
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, f.viewProjection.data());
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, f.shadowMatrix.data());
        glUniform1f(u.normalBias, f.normalBias);
        glUniform3f(u.toLight, f.toLight.x, f.toLight.y, f.toLight.z);
        glUniform3f(u.lightColor, f.lightColor.x, f.lightColor.y, f.lightColor.z);
        glUniform3f(u.ambientSky, f.ambientSky.x, f.ambientSky.y, f.ambientSky.z);
        glUniform3f(u.ambientGround, f.ambientGround.x, f.ambientGround.y, f.ambientGround.z);
        glUniform1f(u.shadowStrength, f.shadowStrength);
        glUniform1i(u.shadowsOn, f.shadowsOn);
        glUniform1f(u.shadowTexel, f.shadowTexel);
        glUniform3f(u.cameraPosition, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
        glUniform3f(u.fogColor, f.fogColor.x, f.fogColor.y, f.fogColor.z);
        glUniform3f(u.fog, f.fog.x, f.fog.y, f.fog.z);
        // Texture unit 1, where RenderFrame binds the shadow map; unit 0 is used for the overlay
        // font.
        glUniform1i(u.shadowMap, 1);
        glUniform1f(u.time, f.time);
        framed[i] = true;
    }
    return u;
}

// Returns the GPU copy of a shape, or null for a key with neither mesh nor primitive. A detail
// beyond the last level is clamped, so detail 3 gives level 1. Mesh assets are uploaded on first
// request, and the cache compares handles, not contents.
GpuMesh* Renderer::Impl::MeshFor(const MeshKey& key) {
    if (!key.mesh)
        return key.primitive == PrimitiveType::None
                   ? nullptr
                   : &primitives[std::min<std::size_t>(key.detail, k_primitiveDetailLevels - 1)]
                                [std::size_t(key.primitive)];
    GpuMesh& g = meshes[key.mesh];
    if (g.vao && g.source == key.mesh->handle()) return &g;
    // First use of this mesh asset (or a new asset at the address of one that is gone).
    const Mesh& m = *key.mesh;
    std::vector<Vector3> normals = m.normals;
    // Normals that do not match the vertices one to one are worked out on a temporary copy,
    // because the asset is const here and must stay as it is.
    if (normals.size() != m.vertices.size()) {
        Mesh copy;
        copy.vertices = m.vertices;
        copy.triangles = m.triangles;
        copy.RecalculateNormals();
        normals = copy.normals;
    }
    std::vector<unsigned> indices(m.triangles.begin(), m.triangles.end());
    Upload(g, m.vertices, normals, m.uv, indices.data(), indices.size());
    g.source = m.handle();
    return &g;
}

// Copies the matrices to the front of the buffer. Storage at least doubles when it is too small:
// at 6400 bytes, a need for 6464 allocates 12800. New storage discards the old contents, which is
// harmless as all matrices are written again. An empty list uploads nothing.
void Renderer::Impl::UploadInstances(GLuint buffer, std::size_t& capacity, const std::vector<Matrix4x4>& m) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    std::size_t bytes = m.size() * sizeof(Matrix4x4);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m.data());
}

// Draws a list's batches, one instanced call each. The shadow pass takes every batch and ignores
// 'transparent', leaving the program its caller set; the camera pass draws only the batches on the
// side asked for and sets material uniforms. The list's matrices must already be in
// instanceBuffer.
void Renderer::Impl::DrawBatches(const DrawList& list, GLuint instanceBuffer, bool shadowPass,
                                 bool transparent) {
    // No pattern is -1, so the first batch drawn always selects a program and su is set before it
    // is used.
    int inUse = -1; // the surface program in use, by pattern
    const SurfaceUniforms* su = nullptr;
    for (const DrawBatch& b : list.batches()) {
        if (!shadowPass && (b.mode == Material::Mode::Transparent) != transparent) continue;
        GpuMesh* g = MeshFor(b.shape);
        if (!g || g->indexCount == 0) continue;
        if (!shadowPass) {
            const Material* mat = b.material;
            const int pattern = mat ? int(mat->pattern) : 0;
            if (pattern != inUse) {
                su = &UseSurface(pattern);
                inUse = pattern;
            }
            // Authored colours are sRGB; the shader lights in linear light.
            const Color c = mat ? mat->color : k_defaultMaterialColor;
            const Vector3 base = Linear(c);
            const Vector3 glow = Linear(mat ? mat->emission : Color::black());
            // Alpha is coverage, not light, so it is passed on without conversion.
            glUniform4f(su->color, base.x, base.y, base.z, c.a);
            glUniform3f(su->emission, glow.x, glow.y, glow.z);
            glUniform1f(su->smoothness, mat ? mat->smoothness : k_defaultSmoothness);
            glUniform1i(su->lit, b.mode == Material::Mode::Unlit ? 0 : 1);
            glUniform1i(su->receiveShadows, b.receiveShadows ? 1 : 0);
            // A batch without a material has pattern 0, so mat cannot be null here.
            if (pattern != 0) glUniform1f(su->patternScale, mat->patternScale);
        }
        glBindVertexArray(g->vao);
        // The attribute pointers below capture this buffer. A mesh's vertex array serves both the
        // shadow and the camera pass, so they have to be set again for each batch.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // The draw call has no parameter for a first instance, so the pointers are moved instead.
        // With 64-byte matrices, first instance 10 starts at byte 640 and its columns lie at 640,
        // 656, 672 and 688.
        const std::size_t base = std::size_t(b.firstInstance) * sizeof(Matrix4x4);
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                  reinterpret_cast<void*>(base + col * 16));
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.instanceCount));
        ++stats.drawCalls;
        // Triangles are counted for the camera passes only: 36 indices and 10 instances add 120.
        // Draw calls include the shadow pass.
        if (!shadowPass) stats.triangles += std::uint32_t(g->indexCount / 3) * b.instanceCount;
    }
}

// Renders casters into the shadow map and hands back the matrix that looks it up, with the world
// size of one texel. It leaves the viewport at the map's size and culling off, which RenderFrame
// sets again before drawing the scene.
void Renderer::Impl::RenderShadowMap(World& world, const Light& light, const Camera& cam,
                                     Matrix4x4& shadowMatrix, float& texelWorld) {
    const ShadowBox box = FitShadowBox(light, cam, k_shadowMapSize);
    const Matrix4x4& lightVP = box.viewProjection;
    texelWorld = box.texelWorld;
    const Vector3 centre = box.centre;
    Matrix4x4 bias;
    // Maps clip coordinates from -1..1 to the 0..1 of texture coordinates and depth: -1 gives 0
    // and 1 gives 1. The (3,3) element is not set here, so it has to come from the default matrix.
    bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
    bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
    shadowMatrix = bias * lightVP;

    shadowList.Build(world, lightVP, centre, DrawList::Pass::Shadow);
    UploadInstances(shadowInstances, shadowInstanceCapacity, shadowList.instances());
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, k_shadowMapSize, k_shadowMapSize);
    // glClear obeys the depth mask, so writes must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE); // thin planes and quads cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depth slightly away from the light, more on steep slopes, so that lit surfaces
    // do not shadow themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, lightVP.data());
    DrawBatches(shadowList, shadowInstances, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Fills what the opaque pass left uncovered with one triangle whose three corners need no vertex
// data. Colours go out as authored, not through Linear as in DrawBatches. Without a light a fixed
// direction is used and the sun's size is 0.
void Renderer::Impl::DrawSky(const Camera& cam, const RenderSettingsData& s, const Light* light) {
    Matrix4x4 inv = cam.viewProjectionMatrix().inverse();
    Vector3 toLight = light ? (-light->direction()).normalized() : Vector3{0.3f, 0.8f, 0.5f}.normalized();
    Color sun = light ? light->color : Color::white();
    glUseProgram(sky.id);
    glUniformMatrix4fv(sk.inverseViewProjection, 1, GL_FALSE, inv.data());
    glUniform3f(sk.top, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
    glUniform3f(sk.horizon, s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
    glUniform3f(sk.ground, s.groundColor.r, s.groundColor.g, s.groundColor.b);
    glUniform3f(sk.toLight, toLight.x, toLight.y, toLight.z);
    // Red and green are raised by a tenth and capped at 1 while blue is not raised, which warms
    // the disc: 0.8 grey becomes 0.88, 0.88, 0.8.
    glUniform3f(sk.sunColor, std::min(1.0f, sun.r * 1.1f), std::min(1.0f, sun.g * 1.1f),
                std::min(1.0f, sun.b));
    glUniform1f(sk.sunSize, light ? s.sunSize : 0.0f);
    // Cleared depth is 1.0, and a fragment at exactly that depth passes LEQUAL but would fail
    // LESS. Depth writes are off, as the sky hides nothing drawn later.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Builds a camera-facing quad for each particle on the CPU and draws them in at most two calls.
// All systems share one vertex array, with blended particles first and additive ones after
// additiveStart. Particles keep the order of their systems and are not sorted by depth.
void Renderer::Impl::DrawParticles(World& world, const Camera& cam, const RenderSettingsData& s,
                                   const Matrix4x4& vp) {
#ifdef KESTMOOR_HAS_PARTICLES
    particleVertices.clear();
    Vector3 right = cam.transform().right(), up = cam.transform().up();
    std::size_t additiveStart = 0;
    const auto& systems = ParticleSystem::active(world);
    // Alpha-blended particles first, then the additive ones, each as one draw.
    for (int pass = 0; pass < 2; ++pass) {
        // With 100 blended and 20 additive particles this becomes 600, and the second draw covers
        // the remaining 120 vertices.
        if (pass == 1) additiveStart = particleVertices.size();
        for (const ParticleSystem* ps : systems) {
            if (ps->additive != (pass == 1)) continue;
            for (int i = 0; i < ps->particleCount(); ++i) {
                const Particle& p = ps->particle(i);
                Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
                const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u,
                                            p.position + r - u};
                const float cs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
                // Two triangles over the four corners, sharing the diagonal from 0 to 2.
                for (int k : {0, 1, 2, 0, 2, 3})
                    particleVertices.push_back({{corners[k].x, corners[k].y, corners[k].z},
                                                {cs[k][0], cs[k][1]},
                                                {p.color.r, p.color.g, p.color.b, p.color.a}});
            }
        }
    }
    // Set before the early return, so a frame without particles reports zero.
    stats.particles = std::uint32_t(particleVertices.size() / 6);
    if (particleVertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    std::size_t bytes = particleVertices.size() * sizeof(ParticleVertex);
    if (bytes > particleCapacity) {
        particleCapacity = std::max(bytes, particleCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleVertices.data());
    glUseProgram(particles.id);
    glUniformMatrix4fv(pu.viewProjection, 1, GL_FALSE, vp.data());
    Vector3 eye = cam.transform().position();
    glUniform3f(pu.cameraPosition, eye.x, eye.y, eye.z);
    // The lower bound avoids a division by zero or a negative slope when fogEnd is not beyond
    // fogStart. The default 30 and 160 give a span of 130, so fog grows by 1/130 per unit.
    float span = std::max(1e-3f, s.fogEnd - s.fogStart);
    glUniform3f(pu.fog, s.fogStart, 1.0f / span, s.fog ? 1.0f : 0.0f);
    glUniform3f(pu.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glBindVertexArray(particleVao);
    glEnable(GL_BLEND);
    // Particles are still tested against the scene's depth but do not write it, so one quad cannot
    // cut holes in those drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (additiveStart > 0) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(pu.additive, 0);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(additiveStart));
        ++stats.drawCalls;
    }
    if (particleVertices.size() > additiveStart) {
        // Adds to what is already there; the result does not depend on drawing order, apart from
        // clamping.
        glBlendFunc(GL_ONE, GL_ONE);
        glUniform1i(pu.additive, 1);
        glDrawArrays(GL_TRIANGLES, GLint(additiveStart), GLsizei(particleVertices.size() - additiveStart));
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
#else
    (void)world;
    (void)cam;
    (void)s;
    (void)vp;
#endif
}

// Sends the frame's whole overlay to the GPU once; both DrawOverlay calls then draw ranges of the
// same buffer. The font is copied only when the source or its version changed.
void Renderer::Impl::UploadOverlay() {
    const auto& v = overlayList.vertices();
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    std::size_t bytes = v.size() * sizeof(OverlayVertex);
    if (bytes > overlayCapacity) {
        overlayCapacity = std::max(bytes, overlayCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), v.data());
    const Texture2D* font = overlayList.font;
    if (font && font->width > 0 && (font != fontSource || font->version != fontVersion)) {
        // This binds to whichever texture unit is active. That does no harm, because RenderFrame
        // and DrawOverlay each bind their own texture again before drawing.
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->width, font->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font->pixels.data());
        fontSource = font;
        fontVersion = font->version;
    }
}

// Draws either the batches that live in the scene or those on the screen, in list order, so later
// ones cover earlier ones. UploadOverlay must have run first.
void Renderer::Impl::DrawOverlay(bool worldSpace, const Matrix4x4& projection) {
    bool any = false;
    for (const OverlayBatch& b : overlayList.batches())
        any = any || (b.worldSpace == worldSpace && b.vertexCount);
    if (!any) return;
    glUseProgram(overlay.id);
    glUniformMatrix4fv(overlayProjection, 1, GL_FALSE, projection.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glUniform1i(overlayFont, 0);
    glBindVertexArray(overlayVao);
    glEnable(GL_BLEND);
    // Alpha has its own factors so the framebuffer stays opaque: drawing alpha 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // World overlays can be hidden by scene geometry; screen overlays go over everything.
    if (worldSpace)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    for (const OverlayBatch& b : overlayList.batches()) {
        if (b.worldSpace != worldSpace || !b.vertexCount) continue;
        glDrawArrays(GL_TRIANGLES, GLint(b.firstVertex), GLsizei(b.vertexCount));
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Registers with the host last, once the GL objects exist. The window is kept as a pointer and
// must outlive the renderer.
Renderer::Renderer(Host& host, Window& window) : m_host(host), m(std::make_unique<Impl>()) {
    m->window = &window;
    m->Init();
    m_host.AddSubsystem(*this);
}

// Leaves the host before the GL objects go, the reverse of the constructor.
Renderer::~Renderer() {
    m_host.RemoveSubsystem(*this);
    m->Destroy();
}

// Tells whether the latest frame had a main camera; false before the first frame.
bool Renderer::drewScene() const {
    return m->drewScene;
}

void Renderer::Render() {
    RenderFrame(m_host.world());
}

// Draws one complete frame to the default framebuffer and publishes its statistics. Without a main
// camera it still clears the screen and draws the screen overlay.
void Renderer::RenderFrame(World& world) {
    auto started = std::chrono::steady_clock::now();
    Impl& r = *m;
    r.stats = {};
    const int width = r.window->drawableWidth(), height = r.window->drawableHeight();
    // Done before the camera and overlay work, so code that reads Screen during this frame sees
    // the current size.
    Screen::SetSize(width, height);

    Camera* cam = Camera::main(world);
    const RenderSettingsData& s = RenderSettings::For(world);
    const Light* light = nullptr;
    // One light at most is used: the first active one in the world's list. Further lights have no
    // effect.
    for (const Light* l : world.extension<RenderWorld>().lights)
        if (l->isActiveAndEnabled()) {
            light = l;
            break;
        }

    // The overlay is gathered and uploaded before any drawing, since its world-space part is drawn
    // with the scene and the rest after it. The font is reset so that last frame's pointer is not
    // reused.
    r.overlayList.Clear();
    r.overlayList.font = nullptr;
    for (OverlaySource* src : OverlaySource::all())
        src->BuildOverlay(world, r.overlayList);
    r.UploadOverlay();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The clear obeys these masks, so both are reset in case something left them off.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Color clear =
        cam && cam->clearFlags == Camera::ClearFlags::SolidColor ? cam->backgroundColor : s.skyHorizonColor;
    if (!cam) clear = Color{0.08f, 0.09f, 0.11f, 1.0f};
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.drewScene = cam != nullptr;

    if (cam) {
        const Matrix4x4 vp = cam->viewProjectionMatrix();
        const Vector3 eye = cam->transform().position();
        Matrix4x4 shadowMatrix;
        float texelWorld = 0.0f;
        bool shadows = light && light->shadows && light->shadowStrength > 0.0f;
        if (shadows) r.RenderShadowMap(world, *light, *cam, shadowMatrix, texelWorld);
        // The shadow pass changes the viewport, so the screen's is restored even though it was set
        // above.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);

        r.cameraList.Build(world, vp, eye);
        r.UploadInstances(r.cameraInstances, r.cameraInstanceCapacity, r.cameraList.instances());
        r.stats.instances = r.cameraList.visibleCount();
        r.stats.culled = r.cameraList.culledCount();

        FrameUniforms& f = r.frame;
        f.viewProjection = vp;
        f.shadowMatrix = shadowMatrix;
        // One and a half shadow texels in world units, so the offset follows the map's resolution:
        // texels of 0.04 give 0.06. It is 0 when no shadow map was drawn.
        f.normalBias = texelWorld * 1.5f;
        f.toLight = light ? (-light->direction()).normalized() : Vector3::up();
        f.lightColor = light ? Linear(light->color, light->intensity) : Vector3::zero();
        f.ambientSky = Linear(s.ambientSkyColor, s.ambientIntensity);
        f.ambientGround = Linear(s.ambientGroundColor, s.ambientIntensity);
        f.shadowStrength = shadows ? light->shadowStrength : 0.0f;
        f.shadowsOn = shadows ? 1 : 0;
        f.shadowTexel = 1.0f / float(k_shadowMapSize);
        f.cameraPosition = eye;
        f.fogColor = Linear(s.fogColor);
        float span = std::max(1e-3f, s.fogEnd - s.fogStart);
        f.fog = {s.fogStart, 1.0f / span, s.fog ? 1.0f : 0.0f};
        // Wrapped so the float keeps its precision however long a session runs; a ripple's jump at the
        // wrap, once in ten minutes, goes unseen.
        f.time = float(std::fmod(Time::timeAsDouble(), 600.0));
        // Must follow the filling of the frame's uniforms and precede the first surface draw, or
        // programs would keep the previous frame's camera and light.
        r.framed.fill(false);
        // Bound even when shadows are off, so the surface programs' sampler always has a texture.
        // Later passes bind only to unit 0.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, r.shadowMap);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Front faces wind clockwise on screen: the engine's frame is left-handed (x right, y up, z
        // forward), so the right-handed winding of mesh data appears mirrored once projected.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        r.DrawBatches(r.cameraList, r.cameraInstances, false, false);

        // Drawn after the opaque batches, so pixels they cover are not shaded twice, and before
        // the transparent ones, which must blend over it.
        if (cam->clearFlags == Camera::ClearFlags::Skybox) r.DrawSky(*cam, s, light);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are tested against opaque depth but leave it unchanged, so they do
        // not hide one another or the particles behind them.
        glDepthMask(GL_FALSE);
        r.DrawBatches(r.cameraList, r.cameraInstances, false, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        r.DrawParticles(world, *cam, s, vp);
        r.DrawOverlay(true, vp);
    }
    // One unit is one pixel here: x runs from 0 to the width and y from 0 to the height.
    r.DrawOverlay(false, Matrix4x4::Ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f));
    glBindVertexArray(0);

    // Time spent on the CPU building and issuing the frame; GL may carry out the commands later,
    // so this is not GPU time.
    r.stats.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    FrameStats::draw() = r.stats;
}

} // namespace engine

namespace engine {

namespace {
// How far behind the visible slice (toward the sun) casters still throw shadows into it: tall buildings
// off screen darken the street.
constexpr float k_casterReach = 60.0f;
// The box grows by this fraction around the visible slice so soft edges near the border fade cleanly.
constexpr float k_shadowMargin = 1.05f;
} // namespace

// Returns the light's view and projection around a sphere that encloses the shadowed part of the
// camera's view, along with the sphere's centre and the size of a texel. The radius depends on the
// lens and distances but not on where the camera looks.
ShadowBox FitShadowBox(const Light& light, const Camera& cam, int mapSize) {
    // A sphere around the slice of the view that receives shadows; the sun's box is fit around it, so the
    // map's resolution does not change as the camera turns.
    float nearZ = cam.nearClipPlane;
    // Shadows reach to shadowDistance or the far plane, whichever is nearer. Staying at least
    // 0.001 past the near plane keeps the division for centreZ from dividing by zero.
    float farZ = std::max(nearZ + 1e-3f, std::min(light.shadowDistance, cam.farClipPlane));
    float tanHalf = std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f);
    float halfH = farZ * tanHalf, halfW = halfH * cam.aspect();
    float mid = (nearZ + farZ) * 0.5f;
    // The sphere's centre sits on the view axis where the near and far corners are about equally far away.
    float cornerFar2 = halfW * halfW + halfH * halfH;
    // With near 0.1, far 50, a 30 degree view and aspect 1, cornerFar2 is about 359 and the centre
    // lands near 28.6, giving a radius of about 30 with the margin. Wide views would push the
    // centre past the far plane, so it is held there, and the radius is then set by the far
    // corners.
    float centreZ = std::min(farZ, mid + cornerFar2 / (2.0f * (farZ - nearZ)));
    float radius = std::sqrt(cornerFar2 + (farZ - centreZ) * (farZ - centreZ)) * k_shadowMargin;
    ShadowBox box;
    box.centre = cam.transform().position() + cam.transform().forward() * centreZ;

    Vector3 dir = light.direction().normalized();
    // A light within about 8 degrees of vertical is nearly parallel to the usual up vector, which
    // would leave the view's sideways axis undefined, so forward is used instead.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    // The eye backs off by the radius plus the caster reach. For a radius of 30 it stands 90 units
    // back, so the sphere spans depths 60 to 120, the far limit below, and the first 60 units are
    // left for casters.
    Matrix4x4 view = Matrix4x4::LookAtView(box.centre - dir * (radius + k_casterReach), dir, up);
    // Snap the box to whole texels so shadow edges do not crawl as the camera moves.
    box.texelWorld = 2.0f * radius / float(mapSize);
    Vector3 c = view.MultiplyPoint3x4(box.centre);
    float sx = std::floor(c.x / box.texelWorld) * box.texelWorld,
          sy = std::floor(c.y / box.texelWorld) * box.texelWorld;
    Matrix4x4 proj = Matrix4x4::Ortho(sx - radius, sx + radius, sy - radius, sy + radius, 0.0f,
                                      2.0f * radius + k_casterReach);
    box.viewProjection = proj * view;
    return box;
}

} // namespace engine
