/*
 * Holds the renderer's GLSL as text in parts that are joined before compiling. None of the bodies
 * has a version line, so the text from Header must go in front, and the mesh pair also needs the
 * text from MeshDefines between header and body, since its code branches on those macros. Vertex
 * and fragment texts are linked by the names of their outputs and inputs, so renaming one side
 * alone breaks the program. The fullscreen, sky, halo and quad vertex shaders read no attributes
 * and build their corners from gl_VertexID.
 */
#include "platform/render/GlShaderSources.h"

namespace tw::glsl {

// The version directive has to come before everything else in a shader, so nothing may be put in
// front of this text. It ends in a newline so that a directive appended to it starts on its own
// line.
std::string Header(bool gles) {
    // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so without
    // these lines the mesh fragment shader would not compile. Plain sampler2D would default to
    // lowp, too coarse for textures with a wide range.
    if (gles)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

// Colours come in display (sRGB) values; lighting adds up in linear light and goes back through a soft
// shoulder, so that bright highlights roll off instead of clipping.
#define TW_COLOR_FUNCTIONS                                                                                             \
    "vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }\n"                                            \
    "vec3 toDisplay(vec3 c) {\n"                                                                                       \
    "    vec3 over = max(c - 0.8, vec3(0.0));\n"                                                                       \
    "    c = min(c, vec3(0.8)) + over / (1.0 + over / 0.2);\n"                                                         \
    "    return pow(c, vec3(1.0 / 2.2));\n"                                                                            \
    "}\n"                                                                                                              \
    "float dither() { return (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0; "   \
    "}\n"

// The vertex and fragment shader of a mesh program need the same shading value: vShadowPos exists
// only at shading 0, and a fragment shader that reads it will not link with a vertex shader that
// lacks it. The grid is the side of the filter square, not its tap count: 4 means 16 lookups, at
// -1, -1/3, 1/3 and 1 times the radius on each axis. Grid 1 takes a branch of its own because the
// middle would be 0 there and the offsets divide by it.
std::string MeshDefines(int shading, bool textured, int shadowGrid) {
    // All three macros get a number, even when textured is false, because the shaders test their
    // values with #if and GLSL ES rejects an undefined name there. MeshDefines(0, true, 4) yields
    // the values 0, 1 and 4.
    return "#define TW_SHADING " + std::to_string(shading) + "\n#define TW_TEXTURED " + (textured ? "1" : "0") +
           "\n#define TW_SHADOW_GRID " + std::to_string(shadowGrid) + "\n";
}

// Normals go through a matrix of their own because a non-uniform scale in uModel would tilt them
// off the surface. The shadow offset is added after the model transform, to a unit normal, so it
// is a world distance whatever the mesh's scale. uShadowMatrix must map into 0..1 on all axes,
// depth included, as the fragment shader uses the result directly as texture coordinate and
// reference depth.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#if TW_SHADING == 0
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec4 vShadowPos;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vWorldPos = world.xyz;
    vNormal = n;
    vUv = aUv;
    vColor = aColor;
#if TW_SHADING == 0
    // Looking the shadow up a little off the surface keeps it from shadowing itself (acne).
    vShadowPos = uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// One program per shading model (0 lit, 1 unlit, 2 glow), with or without a texture, and for the shadow map's
// filter (1, 2x2 or 4x4 taps): each pixel runs only the code its material needs.
const char* const kMeshFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

uniform sampler2D uAlbedo;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform float uMetallic;
uniform float uShininess;      // the highlight's exponent, from the smoothness
uniform float uSpecularScale;  // keeps the highlight's energy as it narrows
uniform vec3 uCameraPos;
uniform int uLightCount;
uniform vec3 uLightDir[4];     // direction the light travels
uniform vec3 uLightColor[4];   // linear, times intensity
uniform vec3 uAmbientSky;      // linear, times intensity
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uShadowLight;      // index of the light that casts shadows, -1 none
uniform int uReceiveShadows;
uniform float uShadowStrength;
#if TW_SHADING == 0
in vec4 vShadowPos;
uniform sampler2DShadow uShadowMap;
uniform float uShadowBias;
uniform float uShadowRadius;   // filter radius in texels
uniform vec2 uShadowTexel;
#endif
)" TW_COLOR_FUNCTIONS R"(
float pow5(float x) {
    float x2 = x * x;
    return x2 * x2 * x;
}

vec3 hemisphere(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
}

#if TW_SHADING == 0
float shadowFactor() {
    if (uShadowLight < 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - uShadowBias;
#if TW_SHADOW_GRID == 1
    return texture(uShadowMap, vec3(p.xy, ref));
#else
    // 4x4 (or 2x2) bilinear comparisons spread over the radius: a wide, smooth penumbra.
    float sum = 0.0;
    const float middle = 0.5 * float(TW_SHADOW_GRID - 1);
    for (int y = 0; y < TW_SHADOW_GRID; ++y) {
        for (int x = 0; x < TW_SHADOW_GRID; ++x) {
            vec2 offset = (vec2(float(x), float(y)) - middle) * (uShadowRadius / middle) * uShadowTexel;
            sum += texture(uShadowMap, vec3(p.xy + offset, ref));
        }
    }
    return sum / float(TW_SHADOW_GRID * TW_SHADOW_GRID);
#endif
}
#endif

void main() {
#if TW_TEXTURED
    vec4 base = uColor * texture(uAlbedo, vUv) * vColor;
#else
    vec4 base = uColor * vColor;
#endif
#if TW_SHADING == 1
    fragColor = base;
#else
    vec3 albedo = toLinear(base.rgb);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float nv = max(dot(n, v), 0.0);
#if TW_SHADING == 2
    // Lit without shadows, so facets still read, then the emission on top, stronger at the rim.
    vec3 glow = albedo * hemisphere(n);
    for (int i = 0; i < uLightCount; ++i) glow += albedo * uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
    float rim = (1.0 - nv) * (1.0 - nv);
    glow = glow * 0.6 + uEmission * (0.7 + 1.3 * rim);
    fragColor = vec4(toDisplay(glow) + dither(), base.a);
#else
    vec3 f0 = mix(vec3(0.04), albedo, uMetallic);
    vec3 diffuse = albedo * (1.0 - uMetallic);
    float shadow = shadowFactor();
    vec3 color = diffuse * hemisphere(n);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = -uLightDir[i];
        float nl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), uShininess) * uSpecularScale;
        vec3 fresnel = f0 + (1.0 - f0) * pow5(1.0 - max(dot(h, v), 0.0));
        float lit = (i == uShadowLight) ? mix(1.0, shadow, uShadowStrength) : 1.0;
        color += (diffuse + fresnel * spec) * uLightColor[i] * nl * lit;
    }
    // Smooth surfaces mirror a little of the sky and ground.
    vec3 r = reflect(-v, n);
    vec3 fresnelView = f0 + (1.0 - f0) * pow5(1.0 - nv);
    color += hemisphere(r) * fresnelView * uSmoothness * 0.6;
    color += uEmission;
    // Dithered against banding across large, gently lit surfaces.
    fragColor = vec4(toDisplay(color) + dither(), base.a);
#endif
#endif
}
)";

// Reads only the position, at the same location as the mesh shader. The brackets make it two
// matrix-vector products, 32 multiplications per vertex, where multiplying the matrices first
// would take 80.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// The depth comes from rasterisation, not from this output, so the constant colour carries no
// information.
const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A triangle over the viewport.
const char* const kFullscreenVertex = R"(
out vec2 uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// On the far plane: drawn after the opaque meshes, only the pixels they left are shaded. The points a corner's
// ray passes on the near and far planes vary linearly across the screen, so each pixel gets its ray from them
// without a matrix of its own.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vNear;
out vec3 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
    vNear = nearPoint.xyz / nearPoint.w;
    vFar = farPoint.xyz / farPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Subtracting the near point from the far one gives the right ray for parallel projections too.
// The branch on y keeps pow away from negative bases, which are undefined. Exponents below 1
// concentrate the change near the horizon: at y = 0.1 the colour is already about 28% of the way
// to the zenith. uSunDir must have unit length; looking straight at it the two lobes add up to 1,
// so uSunGlow is the peak strength. Colours are mixed and written in display values, without
// toDisplay.
const char* const kSkyFragment = R"(
in vec3 vNear;
in vec3 vFar;
out vec4 fragColor;
)" TW_COLOR_FUNCTIONS R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColor;
uniform float uSunGlow;
void main() {
    vec3 dir = normalize(vFar - vNear);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uZenith, pow(y, 0.55)) : mix(uHorizon, uGround, pow(-y, 0.45));
    float sun = max(dot(dir, uSunDir), 0.0);
    c += uSunColor * uSunGlow * (0.25 * pow(sun, 6.0) + 0.75 * pow(sun, 90.0));
    fragColor = vec4(c + dither(), 1.0);
}
)";

// Pairs with kFullscreenVertex, whose ids 0, 1 and 2 give uv (0,0), (2,0) and (0,2). The triangle
// reaches past the viewport, and the part inside it covers uv 0..1 exactly, with no diagonal seam.
const char* const kCopyFragment = R"(
in vec2 uv;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, uv); }
)";

// Has no main: an effect's own code follows it, must write fragColor and must not declare these
// names again.
const char* const kEffectPrelude = R"(
in vec2 uv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec2 _MainTexSize;
)";

// Ids 0 to 3 give the corners (-1,-1), (1,-1), (-1,1) and (1,1), the order of a triangle strip.
// With unit uRight and uUp, uSize is half the side of the square in world units.
const char* const kHaloVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uSize;
out vec2 vCorner;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vCorner = c;
    gl_Position = uViewProj * vec4(uCenter + (uRight * c.x + uUp * c.y) * uSize, 1.0);
}
)";

// The brightness is 1 at the centre, about 0.15 halfway out and practically 0 at distance 1, so
// the square's edges do not show. Without the max, the squared term would grow again towards the
// corners, where d reaches 1.41. The falloff is in the colour and alpha stays 1, which suits
// additive blending, where black adds nothing.
const char* const kHaloFragment = R"(
in vec2 vCorner;
out vec4 fragColor;
uniform vec3 uColor;
void main() {
    float d = length(vCorner);
    float fall = max(0.0, 1.0 - d);
    float a = 0.55 * fall * fall + 0.45 * exp(-d * d * 14.0);
    fragColor = vec4(uColor * a, 1.0);
}
)";

// Turns pixels into clip space: in a frame 1280 wide, x = 320 and width = 640 span 0.25 to 0.75 of
// it, which is -0.5 to 0.5. uFrameSize must not be zero. Texture coordinate (0,0) lands at the
// bottom left.
const char* const kQuadVertex = R"(
uniform vec4 uRect;      // x, y, width, height in frame pixels from the bottom left
uniform vec2 uFrameSize;
out vec2 vUv;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = c;
    vec2 p = (uRect.xy + c * uRect.zw) / uFrameSize;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The tint scales all four channels separately, so white changes nothing, and a lower tint alpha
// leaves the colour as it is and fades only through blending by source alpha.
const char* const kQuadFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec4 uTint;
void main() { fragColor = texture(uTexture, vUv) * uTint; }
)";

} // namespace tw::glsl
