/*
 * Holds the vertex and fragment sources for five kinds of draw: surfaces, the shadow map, the sky,
 * particles and the overlay. The two halves of a pair meet by name, so an out in one must match
 * the in of the other. The shadow pair lays down the depth that the surface fragment shader later
 * compares against, so it has to run first in a frame. Surfaces are lit and fogged in linear light
 * and encoded with a 1/2.2 power at the end, while the other colours are used as sRGB directly,
 * which is why the fog colour exists in both forms. No source sets a default float precision, so
 * on OpenGL ES the prelude must.
 */
#pragma once
// The renderer's GLSL, written once for both OpenGL 3.3 core and OpenGL ES 3.0: each source is the body
// after a version prelude that the renderer picks for the context it runs on.
namespace engine::shaders {

// Lit, unlit and transparent surfaces, instanced: one model matrix per instance in attributes 3 to 6.
inline constexpr const char* k_surfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;  // world to shadow-map coordinates (0..1 on every axis)
uniform float uNormalBias;   // world units a shadow lookup moves off the surface, against acne
out vec3 vWorld;
out vec3 vNormal;
out vec3 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Dividing by the squared axis scales turns the model matrix into the normal matrix for any
    // rotation with non-uniform scale.
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = normalize(m * (aNormal / scale2));
    vWorld = world.xyz;
    vShadow = (uShadowMatrix * vec4(world.xyz + vNormal * uNormalBias, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// PATTERN (defined before this source, 0 to 5 in the order of Material::Pattern) picks the world-space
// pattern the program draws over the material's colour; each pattern is a program of its own, so a flat
// surface costs what it did before patterns and a patterned one pays only for its own.
inline constexpr const char* k_surfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vShadow;
uniform vec4 uColor;          // rgb in linear light, alpha as authored
uniform vec3 uEmission;       // linear
uniform float uSmoothness;
uniform int uLit;
uniform int uReceiveShadows;
uniform vec3 uToLight;
uniform vec3 uLightColor;     // linear, times intensity
uniform vec3 uAmbientSky;     // linear, times intensity
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform int uShadowsOn;
uniform float uShadowTexel;   // one texel of the shadow map in its 0..1 coordinates
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;       // linear
uniform vec3 uFog;            // start, 1 / (end - start), 1 when fog is on
uniform highp sampler2DShadow uShadowMap;
uniform float uPatternScale;  // the pattern's size, times its natural size
uniform float uTime;          // seconds of game time, for a surface that moves
layout(location = 0) out vec4 fragColor;

#if PATTERN != 0
// A cheap hash of a cell of the plane, 0..1.
float Hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
// Smooth value noise, 0..1, one feature per unit.
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + 1.0), u.x),
               u.y);
}
// A smooth-enough wave of period 1 between -1 and 1, far cheaper than a sine.
vec2 Wave(vec2 x) {
    vec2 t = abs(fract(x) - 0.5) * 4.0 - 1.0;
    return t * (1.5 - 0.5 * t * t);
}
// How much of the plane one pixel covers, in units.
float Footprint(vec2 plane) {
    vec2 w = fwidth(plane);
    return max(w.x, w.y);
}
// How much of a feature of 'cells' per unit still shows at this footprint: 1 while a cell covers pixels,
// falling to 0 once several cells share one pixel, where its detail would shimmer.
float Fade(float footprint, float cells) {
    return 1.0 - clamp(footprint * cells * 2.0 - 0.5, 0.0, 1.0);
}
// 1 on the joints between cells (fract of the cell coordinate 'q'), 'halfWidth' wide on either side of each
// edge in cell units, anti-aliased over a pixel ('fw', the cells one pixel spans: taken from the plane, as
// the half-cell shift of alternate rows would make q's own derivative jump at every row).
float Joint(vec2 q, vec2 halfWidth, vec2 fw) {
    vec2 f = fract(q);
    vec2 d = min(f, 1.0 - f);
    fw = max(fw, vec2(1e-4));
    // The share of the pixel's width (fw, centred at d) that the joint (-halfWidth..halfWidth) covers: a
    // one-pixel ramp at a near joint's edge, the joint's width over the pixel's for one far off.
    vec2 j = max(min(d + 0.5 * fw, halfWidth) - max(d - 0.5 * fw, -halfWidth), 0.0) / fw;
    return max(j.x, j.y);
}
// The plane a pattern lies in: ground and roofs are x across and z along, walls run along x or z with y up.
vec2 PatternPlane(vec3 p, vec3 n) {
    vec3 a = abs(n);
    if (a.y >= max(a.x, a.z)) return p.xz;
    return vec2(a.x > a.z ? p.z : p.x, p.y);
}
#endif

// A Poisson disc of taps: each one a hardware-filtered 2x2 comparison, so together they give a soft edge
// about four texels wide without banding.
const vec2 kTaps[12] = vec2[](
    vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
    vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
    vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

float Sunlit() {
    if (uShadowsOn == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int i = 0; i < 12; ++i)
        sum += texture(uShadowMap, vec3(p.xy + kTaps[i] * uShadowTexel * 2.0, p.z - 0.0004));
    return sum / 12.0;
}

void main() {
    vec3 base = uColor.rgb;
    vec3 n = normalize(vNormal);
#if PATTERN != 0
    vec2 plane = PatternPlane(vWorld, n) / uPatternScale;
#endif
#if PATTERN == 1
    // Asphalt: worn patches a few units across, fine grain and pale stone flecks that fade out with distance.
    float footprint = Footprint(plane);
    vec2 patchWave = Wave(vec2(plane.x * 0.072 + plane.y * 0.03, plane.y * 0.059 - plane.x * 0.021));
    float patches = patchWave.x * patchWave.y;
    float grain = Noise(plane * 8.0) - 0.5;
    float fleck = step(0.88, Hash(floor(plane * 24.0)));
    base *= 0.99 + 0.15 * patches + Fade(footprint, 8.0) * 0.34 * grain + Fade(footprint, 24.0) * 0.5 * fleck;
#elif PATTERN == 2
    // Paving: slabs 0.8 units square in rows offset by half a slab, each a little lighter or darker.
    vec2 q = plane / 0.8;
    q.x += 0.5 * mod(floor(q.y), 2.0);
    base *= (0.9 + 0.16 * Hash(floor(q))) * mix(1.0, 0.55, Joint(q, vec2(0.025), fwidth(plane) / 0.8));
#elif PATTERN == 3
    // Brick: courses 0.16 units high of bricks 0.36 long in stretcher bond, in pale mortar.
    vec2 q = plane / vec2(0.36, 0.16);
    q.x += 0.5 * mod(floor(q.y), 2.0);
    vec3 mortar = mix(vec3(0.46, 0.44, 0.40), base, 0.25);
    base = mix(base * (0.8 + 0.32 * Hash(floor(q))), mortar,
               Joint(q, vec2(0.035, 0.08), fwidth(plane) / vec2(0.36, 0.16)));
#elif PATTERN == 4
    // Gravel: round light and dark chippings over a mottled bed.
    vec2 bedWave = Wave(vec2(plane.x * 0.3 + plane.y * 0.11, plane.y * 0.37 - plane.x * 0.14));
    float bed = bedWave.x * bedWave.y;
    float chip = Noise(plane * 10.0);
    float chips = chip > 0.68 ? 0.55 : (chip < 0.3 ? -0.35 : 0.0);
    base *= 1.0 + 0.2 * bed + Fade(Footprint(plane), 10.0) * chips;
#elif PATTERN == 5
    // Water: three trains of ripples crossing, their slopes tilting the normal and their crests lighter.
    float t = uTime;
    vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.5, 0.866), d3 = vec2(0.28, -0.96);
    float p1 = dot(plane, d1) * 2.4 + t * 1.6;
    float p2 = dot(plane, d2) * 3.9 + t * 2.1;
    float p3 = dot(plane, d3) * 6.3 + t * 2.9 + sin(dot(plane, vec2(0.6, 0.8)) * 0.9 + t * 0.4) * 1.5;
    vec2 slope = d1 * cos(p1) * 0.22 + d2 * cos(p2) * 0.16 + d3 * cos(p3) * 0.12;
    float crest = sin(p1) * 0.5 + sin(p2) * 0.3 + sin(p3) * 0.2;
    if (abs(n.y) >= max(abs(n.x), abs(n.z))) n = normalize(n - vec3(slope.x, 0.0, slope.y) * sign(n.y));
    base *= 0.9 + 0.22 * crest;
#endif
    vec3 color = base;
    if (uLit == 1) {
        if (!gl_FrontFacing) n = -n;
        float facing = max(dot(n, uToLight), 0.0);
        float sunlit = facing > 0.0 ? mix(1.0, Sunlit(), uShadowStrength) : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#if PATTERN >= 1 && PATTERN <= 4
        // Road, slabs, brick and gravel are rough: their pattern, not a sheen, is what catches the eye.
        color = base * (ambient + uLightColor * facing * sunlit);
#else
        vec3 toEye = normalize(uCameraPosition - vWorld);
        vec3 halfway = normalize(uToLight + toEye);
        float shininess = mix(8.0, 256.0, uSmoothness);
        float highlight = pow(max(dot(n, halfway), 0.0), shininess) * uSmoothness * facing * sunlit;
        color = base * (ambient + uLightColor * facing * sunlit) + uLightColor * highlight * 0.6;
#endif
    }
    color += uEmission;
    float fog = clamp((length(uCameraPosition - vWorld) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    color = mix(color, uFogColor, fog);
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), uColor.a);
}
)";

// Draws casters from the sun's side, so uViewProjection is the light's matrix here, not the
// camera's. Position and the model columns keep the locations they have in k_surfaceVertex, so one
// mesh and instance layout can feed both passes; moving one means moving the other. The surface
// shader's uShadowMatrix has to be this same matrix followed by a halving and a shift of a half,
// so that clip -1, 0 and 1 land on 0, 0.5 and 1. The normal bias is applied only at lookup, so
// casters are drawn where they really stand.
inline constexpr const char* k_shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Empty because the pass needs only depth, which the rasteriser writes from gl_Position, but
// OpenGL ES still requires a fragment stage to link. No colour or alpha is consulted, so whatever
// is drawn here casts a fully solid shadow. Softness comes later, from the average in Sunlit: if 3
// of its 12 taps read 0 and the rest 1, it returns 0.75, and a shadow strength of 0.8 turns that
// into mix(1, 0.75, 0.8) = 0.8 of the sun's light.
inline constexpr const char* k_shadowFragment = R"(
void main() {}
)";

// The sky: one triangle over the whole screen at the far plane, coloured by the view direction.
inline constexpr const char* k_skyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray is the far point minus the near point, each divided by its own w first, because a
// perspective inverse leaves them with different ones. Both gradients give uHorizon at dir.y 0, so
// they join without a seam. At dir.y 0.5 the upper one is about 68% uTop, and the lower one is all
// uGround from 0.08 down, under 5 degrees below the horizon. The uSunSize test also guards the
// division in the glow's exponent. uToLight must be unit length for the cosines to hold, and the
// step hides the sun just below the horizon.
inline constexpr const char* k_skyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;       // sRGB, as authored
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToLight;
uniform vec3 uSunColor;  // sRGB
uniform float uSunSize;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 color;
    if (dir.y >= 0.0) color = mix(uHorizon, uTop, pow(dir.y, 0.55));
    else color = mix(uHorizon, uGround, smoothstep(0.0, 0.08, -dir.y));
    if (uSunSize > 0.0) {
        float c = max(dot(dir, uToLight), 0.0);
        // The disc covers about 1.2 degrees at sunSize 1; the glows fall off over tens of degrees.
        float disc = smoothstep(cos(0.0105 * uSunSize), cos(0.0085 * uSunSize), c);
        float glow = pow(c, 48.0 / uSunSize) * 0.35 + pow(c, 6.0) * 0.12;
        color = mix(color, uSunColor, clamp(disc + glow, 0.0, 1.0) * step(-0.02, dir.y));
    }
    fragColor = vec4(color, 1.0);
}
)";

// There is no model matrix and no expansion of a centre into a quad, so aPosition must already be
// each corner's world position, turned and sized before upload. aCorner moves nothing: it is
// interpolated so the fragment shader knows how far it is from the middle, with corners (-1,-1)
// and (1,1) meeting at (0,0). vWorld is passed on only for the fog distance. Location 1 holds a
// corner here but a normal in the surface shader, so the two need separate vertex layouts.
inline constexpr const char* k_particleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;  // -1..1 across the quad
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Alpha is full out to r 0.35 and gone at 1, so the quad's corners, at r 1.41, are discarded;
// halfway, at 0.675, a vertex alpha of 0.8 becomes 0.4. Fog uses the surface formula so puffs fade
// at the same rate: a start of 20 and an end of 120 give uFog (20, 0.01, 1), and a distance of 70
// gives 0.5. Additive particles fade to black instead of the fog colour, which would otherwise be
// added as light. They also carry alpha in their colour, whereas the others output straight alpha,
// so each mode needs its own blend function.
inline constexpr const char* k_particleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFog;
uniform vec3 uFogColorSrgb;
uniform int uAdditive;
layout(location = 0) out vec4 fragColor;
void main() {
    // A round, soft-edged puff rather than a square.
    float r = length(vCorner);
    float alpha = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    if (alpha <= 0.003) discard;
    float fog = clamp((length(uCameraPosition - vWorld) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    vec3 color = uAdditive == 1 ? vColor.rgb * (1.0 - fog) : mix(vColor.rgb, uFogColorSrgb, fog);
    fragColor = uAdditive == 1 ? vec4(color * alpha, 1.0) : vec4(color, alpha);
}
)";

// One vertex format serves both rectangles and text, so they can share a draw and keep their
// order. aShape.w tells them apart: below 0.5, aUV is the offset from the rectangle's centre and
// aShape holds its half-width, half-height and corner radius; otherwise aUV is a place in the font
// atlas. A 200 by 40 box with radius 8 has aShape (100, 20, 8, 0) and aUV running from (-100, -20)
// to (100, 20). Every vertex of a quad must carry the same aShape, since it is interpolated.
inline constexpr const char* k_overlayVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
out vec4 vShape;
void main() {
    vUV = aUV;
    vColor = aColor;
    vShape = aShape;
    gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

// With half-size (100, 20) and radius 8, the point (100, 0) gives q (8, -12) and d 0, so alpha is
// 0.5 right on the edge; the centre gives d -20 and is solid, and the corner (100, 20) gives about
// 3.3 and is cut away. Glyph texels are read as a distance with the outline at 0.5, and fwidth
// narrows or widens the ramp so text stays sharp at different scales. A w of 1.5 or more draws the
// same glyph wider and softer, at no more than 0.75 opacity. The 1e-4 floors prevent a division by
// zero and a smoothstep with equal edges.
inline constexpr const char* k_overlayFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uFont;
layout(location = 0) out vec4 fragColor;
void main() {
    float alpha;
    if (vShape.w < 0.5) {
        // Rounded rectangle: signed distance to its edge, anti-aliased over one pixel.
        vec2 q = abs(vUV) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float w = max(fwidth(d), 1e-4);
        alpha = clamp(0.5 - d / w, 0.0, 1.0);
    } else {
        float dist = texture(uFont, vUV).r;
        float w = max(fwidth(dist) * 0.75, 1e-4);
        if (vShape.w < 1.5) alpha = smoothstep(0.5 - w, 0.5 + w, dist);
        else alpha = smoothstep(0.25, 0.55, dist) * 0.75;
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
    if (fragColor.a <= 0.002) discard;
}
)";

} // namespace engine::shaders
