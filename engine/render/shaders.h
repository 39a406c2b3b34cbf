// The renderer's shaders (GLSL 3.30 core). Kept simple: the machine that draws may be a
// software rasteriser, where every instruction per pixel counts.
#pragma once

namespace engine::shaders {

// Lit or flat meshes, with a directional light, an ambient term and a soft shadow lookup.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowMatrix;  // world to shadow-map coordinates, 0 to 1 on each axis
uniform float u_shadowNormalOffset;
out vec3 v_normal;
out vec3 v_shadow;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = u_normalMatrix * a_normal;
    // Looking the shadow up a little off the surface keeps flat faces from shadowing themselves.
    vec3 offset = normalize(v_normal) * u_shadowNormalOffset;
    v_shadow = (u_shadowMatrix * vec4(world.xyz + offset, 1.0)).xyz;
    gl_Position = u_viewProjection * world;
}
)";

// Direct light is scaled by the shadow term, then added to the ambient. lightReaching averages
// four depth comparisons placed 0.75 texel diagonally from the point, and points at or beyond
// depth 1 count as lit. The taps name level 0 because they run inside branches, where GLSL leaves
// implicit derivatives undefined. With two of four taps lit and a strength of 0.6, direct light is
// scaled by mix(1, 0.5, 0.6) = 0.7. Faces turned from the light skip the lookup. The ambient
// factor runs from 0.7 for a normal pointing down to 1 for one pointing up.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 v_normal;
in vec3 v_shadow;
uniform vec4 u_color;
uniform bool u_lit;
uniform vec3 u_toLight;     // unit vector towards the light
uniform vec3 u_lightColor;  // colour times intensity
uniform vec3 u_ambient;
uniform bool u_shadows;
uniform float u_shadowStrength;
uniform vec2 u_shadowTexel;
uniform sampler2DShadow u_shadowMap;
out vec4 o_color;

// The share of direct light that reaches this point: four filtered taps around it.
float lightReaching() {
    if (!u_shadows || v_shadow.z >= 1.0) {
        return 1.0;
    }
    vec2 d = u_shadowTexel * 0.75;
    float sum = textureLod(u_shadowMap, vec3(v_shadow.xy + vec2(-d.x, -d.y), v_shadow.z), 0.0)
              + textureLod(u_shadowMap, vec3(v_shadow.xy + vec2(d.x, -d.y), v_shadow.z), 0.0)
              + textureLod(u_shadowMap, vec3(v_shadow.xy + vec2(-d.x, d.y), v_shadow.z), 0.0)
              + textureLod(u_shadowMap, vec3(v_shadow.xy + vec2(d.x, d.y), v_shadow.z), 0.0);
    return sum * 0.25;
}

void main() {
    if (!u_lit) {
        o_color = u_color;
        return;
    }
    vec3 n = normalize(v_normal);
    float direct = max(dot(n, u_toLight), 0.0);
    if (direct > 0.0) {
        direct *= mix(1.0, lightReaching(), u_shadowStrength);
    }
    // More sky light from above than from below, so that shapes read on their shaded side.
    vec3 ambient = u_ambient * (0.85 + 0.15 * n.y);
    o_color = vec4(u_color.rgb * (ambient + u_lightColor * direct), u_color.a);
}
)";

// Depth only, for the shadow map.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_matrix;
void main() {
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

// The body is empty because the fixed pipeline writes the interpolated depth by itself. No colour
// output is declared, so a pass using this shader gives no defined colour, only depth.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {
}
)";

// The camera's background: one triangle over the whole screen, a vertical gradient.
inline constexpr const char* kBackgroundVertex = R"(#version 330 core
out float v_height;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1));
    v_height = corner.y * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The vertex stage places its corners at (-1, -1), (3, -1) and (-1, 3), so v_height is 0, 0 and 2
// there. The visible part ends at y = 1, where the height is 1, which puts u_bottom on the lowest
// edge and u_top on the highest. The clamp holds the mix to those two colours if interpolation
// lands slightly outside.
inline constexpr const char* kBackgroundFragment = R"(#version 330 core
in float v_height;
uniform vec4 u_bottom;
uniform vec4 u_top;
out vec4 o_color;
void main() {
    o_color = mix(u_bottom, u_top, clamp(v_height, 0.0, 1.0));
}
)";

// Trails: coloured vertices, flat.
inline constexpr const char* kTrailVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// The colour is interpolated between vertices with no light or shadow applied. Alpha goes out
// beside an unmultiplied rgb, so a fading tail shows only if the draw blends by source alpha.
inline constexpr const char* kTrailFragment = R"(#version 330 core
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

}  // namespace engine::shaders
