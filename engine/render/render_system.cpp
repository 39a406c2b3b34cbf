// The renderer's frame, one function a step as render_system.h lists them.
//
// Every frame sets all the OpenGL state it relies on, so an overlay pass may leave the state
// as it likes (but the bound framebuffer). Coordinates are left-handed (+Z forward); with a
// left-handed view and projection, faces whose winding is outward (see primitive_mesh.h)
// appear clockwise on screen, hence glFrontFace(GL_CW).
#include "engine/render/render_system.h"

#include "engine/log/log.h"
#include "engine/physics/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl_program.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/screen.h"
#include "engine/render/shaders.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/window.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <tuple>

namespace engine {
namespace {

// Where the light travels when a scene has none: down, away from the viewer and to the right.
const glm::vec3 kDefaultLightTravel = glm::normalize(glm::vec3(0.35f, -1.0f, 0.5f));

// The alpha is dropped: the shaders take light colours as three floats.
glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// A primitive's geometry in the driver: buffers[0] holds the vertices, buffers[1] the indices. The
// vertex array remembers both, so drawing needs to bind nothing else.
struct GpuMesh {
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
    GLsizei indexCount = 0;
};

// Whether the bound framebuffer can be drawn into; the reason names `what` otherwise.
Status complete(const std::string& what) {
    // The answer is about the framebuffer bound at this moment, so callers bind theirs and attach
    // its buffers first.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        return fail(
            fmt::format("the driver cannot make {} (framebuffer status 0x{:x})", what, status));
    }
    return {};
}

// An off-screen colour target with an optional depth buffer, possibly multisampled.
struct Target {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    glm::ivec2 size{0};
    int samples = 0;

    // OpenGL ignores the name 0 when deleting, so this also works on a target that was never made.
    // Resetting the fields stops a second release from deleting names the driver may have handed
    // out again.
    void release() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        *this = Target{};
    }
    Status make(glm::ivec2 wanted, int wantedSamples, bool withDepth) {
        // Making a target again replaces the old buffers instead of leaking them. The size and
        // samples are noted before the driver has agreed, so after a failure they do not prove a
        // usable target; prepareTarget() drops the whole Gpu in that case.
        release();
        size = wanted;
        samples = wantedSamples;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        // With 0 samples this call gives ordinary single-sampled storage, so the same code makes
        // both the frame and its resolve copy.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x,
                                             size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        return complete(fmt::format("a {}x{} frame target of {} samples", size.x, size.y, samples));
    }
};

// The light's view of the casters: a depth texture compared in the shader.
struct ShadowMap {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int resolution = 0;

    void release() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        *this = ShadowMap{};
    }
    // The resolution doubles as the sign that a map exists. It is set before the driver has
    // agreed, so a caller that gets a failure must release() to bring it back to 0, as
    // RenderSystem::drawShadowMap() does.
    Status make(int texels) {
        release();
        resolution = texels;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Outside the map nothing casts: the border reads as the farthest depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        // A lookup compares the depth it is given with the stored one and answers lit where it is
        // less or equal, so the border's 1.0 reads as lit for depths up to 1. With linear
        // filtering the driver can blend the answers of neighbouring texels, which softens shadow
        // edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // There is no colour attachment, so colour drawing and reading are turned off; a driver
        // may otherwise call the framebuffer incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        return complete(fmt::format("a shadow map of {} texels", texels));
    }
};

// The light of this frame, in the form the shaders take.
struct FrameLight {
    // A unit vector from the surface towards the light, opposite to the way the light travels.
    glm::vec3 toLight{0, 1, 0};
    glm::vec3 color{1.0f};
    glm::vec3 ambient{0.5f};
    bool shadows = false;
    float shadowStrength = 0.0f;
    glm::mat4 shadowMatrix{1.0f};  // world to shadow-map coordinates
    glm::mat4 lightViewProjection{1.0f};
    float shadowExtent = 0.0f;  // the width of the shadow map in world units
};

// Fits the light's orthographic box around the casters; receivers only push its far side.
bool fitShadow(const DrawList& list, const glm::vec3& travel, FrameLight& light) {
    // The view needs an up direction that is not parallel to the light, so a light going almost
    // straight up or down takes Z instead of Y. The default light has a y of about -0.85 and keeps
    // Y.
    const glm::vec3 up = std::abs(travel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye can stay at the origin, because the limits of the orthographic box place it wherever
    // the casters are. In this left-handed view z grows along the light's travel: a larger z is
    // farther from the light.
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), travel, up);
    // The box starts inside out, so that the first caster corner replaces each limit.
    glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    float farthest = -std::numeric_limits<float>::max();
    auto corners = [&view](const DrawItem& item, auto&& each) {
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick a side on each axis: i = 5 (binary 101) is the maximum
            // x, the minimum y and the maximum z.
            const glm::vec3 corner((i & 1) ? item.boundsMax.x : item.boundsMin.x,
                                   (i & 2) ? item.boundsMax.y : item.boundsMin.y,
                                   (i & 4) ? item.boundsMax.z : item.boundsMin.z);
            each(glm::vec3(view * glm::vec4(corner, 1.0f)));
        }
    };
    bool anyCaster = false;
    for (const DrawItem& item : list.opaque) {
        const bool caster = item.castShadow;
        anyCaster = anyCaster || caster;
        corners(item, [&](const glm::vec3& p) {
            if (caster) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
            // Opaque items count here whether they cast or not, because a shadow may fall on them.
            farthest = std::max(farthest, p.z);
        });
    }
    for (const DrawItem& item : list.transparent) {
        // Transparent meshes cast nothing but go through the same lit program, so they count as
        // receivers. Items without a mesh are passed over.
        if (item.mesh) {
            corners(item, [&](const glm::vec3& p) { farthest = std::max(farthest, p.z); });
        }
    }
    // With no caster, low and high still hold their inside-out start values and make no box. The
    // light is left untouched, so its shadows flag stays false.
    if (!anyCaster) {
        return false;
    }
    // The margin is 5 percent of the wider side plus 0.1, which keeps the box from being flat.
    // Casters spanning 10 by 4 units give 0.6 on each side and a map 11.2 units wide.
    const float margin = 0.05f * std::max(high.x - low.x, high.y - low.y) + 0.1f;
    low -= glm::vec3(margin);
    high += glm::vec3(margin);
    // Receivers behind the casters must stay inside the depth range to be compared. The near side
    // needs no such room: what is nearer to the light than the casters has nothing to shade it.
    high.z = std::max(high.z, farthest + margin);
    // Depth runs from -1 to 1 here, OpenGL's default clip range. The near limit may be negative,
    // which an orthographic box allows.
    const glm::mat4 projection = glm::orthoLH_NO(low.x, high.x, low.y, high.y, low.z, high.z);
    light.lightViewProjection = projection * view;
    // Scales first and then moves, turning clip coordinates from -1 to 1 into texture coordinates
    // and depth from 0 to 1: -1 * 0.5 + 0.5 = 0 and 1 * 0.5 + 0.5 = 1.
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    light.shadowMatrix = toTexture * light.lightViewProjection;
    light.shadowExtent = std::max(high.x - low.x, high.y - low.y);
    return true;
}

}  // namespace

// Everything that lives in the driver.
struct RenderSystem::Gpu {
    GlProgram mesh, depth, background, trail;
    struct {
        // build() fills these by position. They share one type, so the compiler would not notice a
        // swap: a new uniform must take the same place in both lists.
        GLint model, normalMatrix, viewProjection, shadowMatrix, shadowNormalOffset, color, lit,
            toLight, lightColor, ambient, shadows, shadowStrength, shadowTexel, shadowMap;
    } meshUniforms{};
    // A location of -1 is one that glUniform calls ignore, so nothing is written through these
    // until build() has looked them up.
    GLint depthMatrix = -1, backgroundBottom = -1, backgroundTop = -1, trailViewProjection = -1;
    std::array<GpuMesh, kPrimitiveMeshCount> shapes;        // full detail
    std::array<GpuMesh, kPrimitiveMeshCount> shadowShapes;  // coarse, for the shadow map
    // A core OpenGL profile does not draw without a vertex array bound, even when the shader reads
    // no attributes, as for the background.
    GLuint emptyVao = 0;
    GLuint trailVao = 0, trailBuffer = 0;
    Target frame;    // what the scene is drawn into (maybe multisampled)
    Target resolve;  // single-sampled copy of a multisampled frame
    ShadowMap shadow;
    GLint maxSamples = 1;
    bool reportedError = false;

    // Deletes in whichever context is current, so the window's must be current first: releaseGpu()
    // sees to that, and attach() has already done it when build() fails.
    ~Gpu() {
        for (auto* set : {&shapes, &shadowShapes}) {
            for (GpuMesh& shape : *set) {
                glDeleteVertexArrays(1, &shape.vao);
                glDeleteBuffers(2, shape.buffers);
            }
        }
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &trailVao);
        glDeleteBuffers(1, &trailBuffer);
        frame.release();
        resolve.release();
        shadow.release();
    }

    // Returns at the first program that fails. The destructor copes with a half-built Gpu, since
    // names not yet made are still 0 and deleting 0 does nothing.
    Status build() {
        for (const auto& [program, name, vertex, fragment] :
             {std::tuple{&mesh, "mesh", shaders::kMeshVertex, shaders::kMeshFragment},
              std::tuple{&depth, "depth", shaders::kDepthVertex, shaders::kDepthFragment},
              std::tuple{&background, "background", shaders::kBackgroundVertex,
                         shaders::kBackgroundFragment},
              std::tuple{&trail, "trail", shaders::kTrailVertex, shaders::kTrailFragment}}) {
            if (Status built = program->build(name, vertex, fragment); !built) {
                return built;
            }
        }
        meshUniforms = {mesh.uniform("u_model"),
                        mesh.uniform("u_normalMatrix"),
                        mesh.uniform("u_viewProjection"),
                        mesh.uniform("u_shadowMatrix"),
                        mesh.uniform("u_shadowNormalOffset"),
                        mesh.uniform("u_color"),
                        mesh.uniform("u_lit"),
                        mesh.uniform("u_toLight"),
                        mesh.uniform("u_lightColor"),
                        mesh.uniform("u_ambient"),
                        mesh.uniform("u_shadows"),
                        mesh.uniform("u_shadowStrength"),
                        mesh.uniform("u_shadowTexel"),
                        mesh.uniform("u_shadowMap")};
        depthMatrix = depth.uniform("u_matrix");
        backgroundBottom = background.uniform("u_bottom");
        backgroundTop = background.uniform("u_top");
        trailViewProjection = trail.uniform("u_viewProjection");

        // The place in both arrays is the enumerator's value, which drawShape() uses to find the
        // shape again. A new primitive therefore needs kPrimitiveMeshCount raised with it.
        for (std::size_t i = 0; i < kPrimitiveMeshCount; ++i) {
            const auto kind = static_cast<PrimitiveMesh>(i);
            upload(primitiveMesh(kind, MeshDetail::Full), shapes[i]);
            upload(primitiveMesh(kind, MeshDetail::Coarse), shadowShapes[i]);
        }
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &trailVao);
        // The layout set below is recorded in trailVao together with the buffer bound at that
        // time, so drawTrail() can refill the buffer without describing it again.
        glBindVertexArray(trailVao);
        glGenBuffers(1, &trailBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, trailBuffer);
        using TrailVertex = TrailRenderer::Vertex;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                              reinterpret_cast<const void*>(offsetof(TrailVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                              reinterpret_cast<const void*>(offsetof(TrailVertex, color)));
        glBindVertexArray(0);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // OpenGL holds an error until it is asked for, so one check at the end covers the calls
        // above.
        if (const GLenum fault = glGetError(); fault != GL_NO_ERROR) {
            return fail(fmt::format("OpenGL error 0x{:x} while building the renderer", fault));
        }
        return {};
    }

    static void upload(const MeshData& data, GpuMesh& shape) {
        glGenVertexArrays(1, &shape.vao);
        // Bound before the buffers, because the index buffer and the attribute pointers are
        // recorded in whichever vertex array is bound. In another order they would land in the
        // shape uploaded before.
        glBindVertexArray(shape.vao);
        glGenBuffers(2, shape.buffers);
        glBindBuffer(GL_ARRAY_BUFFER, shape.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shape.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        shape.indexCount = static_cast<GLsizei>(data.indices.size());
    }

    // The kind is used as an index as it stands, so it must be one of the enumerators.
    void drawShape(PrimitiveMesh kind, bool forShadow = false) const {
        const GpuMesh& shape = (forShadow ? shadowShapes : shapes)[static_cast<std::size_t>(kind)];
        glBindVertexArray(shape.vao);
        glDrawElements(GL_TRIANGLES, shape.indexCount, GL_UNSIGNED_INT, nullptr);
    }

    void drawShadowMap(const DrawList& list, const FrameLight& light) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
        glViewport(0, 0, shadow.resolution, shadow.resolution);
        // glClear obeys the depth mask, and the transparent and overlay steps leave it off.
        // Without this line the clear would do nothing and old shadows would stay in the map.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);  // planes are one-sided and still cast
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths a little away from the light, more on steep slopes, so that
        // rounding does not make a surface shade itself.
        glPolygonOffset(1.5f, 2.0f);
        depth.use();
        for (const DrawItem& item : list.opaque) {
            if (item.castShadow) {
                const glm::mat4 matrix = light.lightViewProjection * item.model;
                glUniformMatrix4fv(depthMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
                drawShape(item.shape, true);
            }
        }
        // Left on, the offset would shift the depths of the scene's own meshes too.
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void drawMesh(const DrawItem& item) {
        // Needs the mesh program in use, with the pass's uniforms set by useMeshProgram(), and
        // clockwise front faces. It leaves both as it found them for the next item.
        const glm::mat3 linear(item.model);
        // The inverse transpose keeps normals square to the surface under an uneven scale: with
        // scale (2, 1, 1) positions double along x while the normal's x is halved.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        // A mirroring scale turns the winding over: the outside then runs the other way.
        const bool mirrored = glm::determinant(linear) < 0.0f;
        glUniformMatrix4fv(meshUniforms.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(meshUniforms.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        const Color& c = item.material.m_color;
        glUniform4f(meshUniforms.color, c.r, c.g, c.b, c.a);
        glUniform1i(meshUniforms.lit, item.material.m_lit ? 1 : 0);
        // A scale of (-1, 1, 1) has determinant -1 and needs the switch; (-1, -1, 1) mirrors
        // twice, has determinant +1 and keeps its winding.
        if (mirrored) {
            glFrontFace(GL_CCW);
        }
        drawShape(item.shape);
        if (mirrored) {
            glFrontFace(GL_CW);
        }
    }

    // Sets what the meshes of a pass share; drawMesh() adds what differs per item. It must run
    // after the shadow step, which settles whether the light has shadows and which texture holds
    // them.
    void useMeshProgram(const glm::mat4& viewProjection, const FrameLight& light) {
        mesh.use();
        glUniformMatrix4fv(meshUniforms.viewProjection, 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniformMatrix4fv(meshUniforms.shadowMatrix, 1, GL_FALSE,
                           glm::value_ptr(light.shadowMatrix));
        glUniform3fv(meshUniforms.toLight, 1, glm::value_ptr(light.toLight));
        glUniform3fv(meshUniforms.lightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(meshUniforms.ambient, 1, glm::value_ptr(light.ambient));
        glUniform1i(meshUniforms.shadows, light.shadows ? 1 : 0);
        glUniform1f(meshUniforms.shadowStrength, light.shadowStrength);
        const float texel =
            shadow.resolution > 0 ? 1.0f / static_cast<float>(shadow.resolution) : 0.0f;
        glUniform2f(meshUniforms.shadowTexel, texel, texel);
        // One and a half shadow texels in world units. A map 20 units wide with 2048 texels gives
        // 20 / 2048 * 1.5, about 0.015. With no map the texel is 0, and so is the offset.
        glUniform1f(meshUniforms.shadowNormalOffset, light.shadowExtent * texel * 1.5f);
        // A sampler takes the number of a texture unit, not a texture's name, so this 0 must match
        // GL_TEXTURE0 below.
        glUniform1i(meshUniforms.shadowMap, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadow.texture);
    }

    void drawTrail(const TrailRenderer& trailRenderer, const glm::vec3& viewer,
                   const glm::mat4& viewProjection) {
        const std::vector<TrailRenderer::Vertex> strip = trailRenderer.ribbon(viewer);
        // A strip of n vertices makes n - 2 triangles, so fewer than 4 cannot fill even one
        // four-cornered piece of ribbon.
        if (strip.size() < 4) {
            return;
        }
        trail.use();
        glUniformMatrix4fv(trailViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glBindVertexArray(trailVao);
        glBindBuffer(GL_ARRAY_BUFFER, trailBuffer);
        // The trails share one buffer, and each replaces its whole contents. Giving new storage
        // lets the driver keep the previous trail's data for a draw still under way instead of
        // waiting for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strip.size() * sizeof(strip[0])),
                     strip.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size()));
    }
};

// What the steps of one pass share: the main picture, or one camera's render target.
struct RenderSystem::Frame {
    glm::ivec2 size{1};
    int samples = 0;           // of the pass's target; 0: not multisampled
    GLuint framebuffer = 0;    // what the scene is drawn into
    bool offScreen = false;    // into a render target: its background keeps its alpha
    Camera* camera = nullptr;  // the pass's camera, if there is one
    DrawList list;             // what the camera sees
    FrameLight light;          // and how it is lit
    glm::mat4 viewProjection{1.0f};
    glm::vec3 viewer{0.0f};
    GLuint finished = 0;  // the framebuffer that holds the finished picture
};

RenderSystem::RenderSystem(Runtime& runtime)
    : runtime_(runtime), targets_(runtime.system<RenderTargets>()) {
    runtime_.system<Screen>();  // what the frame is drawn at
}

RenderSystem::~RenderSystem() {
    // Teardown may already have run by now; a second run finds no Gpu to release and no overlays
    // to forget.
    onTeardown();
}

Status RenderSystem::attach(Window& window) {
    window.makeCurrent();
    // Built aside and kept only when whole: on failure the members stay as they were, and the
    // half-built Gpu is deleted while its context is still current.
    auto gpu = std::make_unique<Gpu>();
    if (Status built = gpu->build(); !built) {
        return fail("the renderer cannot start: " + built.reason());
    }
    window_ = &window;
    gpu_ = std::move(gpu);
    targets_.setBackend(this);
    runtime_.system<Screen>().follow(&window);
    log::info("drawing with OpenGL {} on {}",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return {};
}

void RenderSystem::onTeardown() {
    // Comes before window_ is cleared, because releaseGpu() needs the window to make its context
    // current.
    releaseGpu();
    window_ = nullptr;
    overlays_.clear();
}

void RenderSystem::releaseGpu() {
    if (gpu_ && window_) {
        window_->makeCurrent();
    }
    // Another backend set in the meantime is left in place. This runs while gpu_ still exists, so
    // a call to free() made from here would still reach the driver.
    if (targets_.backend() == this) {
        targets_.setBackend(nullptr);
    }
    gpu_.reset();
}

Result<RenderTargetStorage> RenderSystem::allocate(const RenderTargetFormat& format) {
    if (!gpu_ || !window_) {
        return fail("the renderer has stopped");
    }
    window_->makeCurrent();
    const glm::ivec2 size = format.size;
    RenderTargetStorage made;
    // Limits the request to what the driver offers and turns 1 into 0, so that samples is either 0
    // or at least 2. With a limit of 4, asking for 8 gives 4 and asking for 1 gives 0; with a
    // limit of 1, the next line makes it 0.
    made.samples =
        format.samples > 1 ? std::min(format.samples, static_cast<int>(gpu_->maxSamples)) : 0;
    made.samples = made.samples > 1 ? made.samples : 0;
    glGenTextures(1, &made.colorTexture);
    glBindTexture(GL_TEXTURE_2D, made.colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default filter expects smaller mipmap levels. Only level 0 exists here, so without this
    // line the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    const std::string what = fmt::format("a {}x{} render target of {} samples", size.x, size.y,
                                         std::max(made.samples, 1));
    Status complete_ = {};
    if (made.samples > 0) {
        // A multisampled target draws into a renderbuffer, which cannot be sampled as a texture.
        // This second framebuffer wraps the colour texture, and drawCameraTargets() blits into it
        // after each pass.
        glGenFramebuffers(1, &made.resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, made.resolveFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               made.colorTexture, 0);
        complete_ = complete(what);
        glGenRenderbuffers(1, &made.colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, made.colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, made.samples, GL_RGBA8, size.x, size.y);
    }
    glGenFramebuffers(1, &made.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, made.framebuffer);
    if (made.samples > 0) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  made.colorBuffer);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               made.colorTexture, 0);
    }
    if (format.depthBits > 0) {
        glGenRenderbuffers(1, &made.depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, made.depthBuffer);
        // The depth buffer takes the same sample count as the colour: a framebuffer whose
        // attachments differ in samples is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, made.samples, GL_DEPTH_COMPONENT16,
                                         size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  made.depthBuffer);
    }
    // The second check is skipped after a failed first one, so the first reason is the one
    // reported.
    if (complete_) {
        complete_ = complete(what);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete_) {
        // Gives back what was made before the refusal, since the caller gets a reason and no
        // storage to free.
        free(made);
        return complete_.failure();
    }
    return made;
}

void RenderSystem::free(const RenderTargetStorage& storage) {
    if (!gpu_ || !window_) {
        return;  // the context is gone, and the names with it
    }
    // Names belong to the context that made them, and this can be called outside a frame, when
    // another context may be current.
    window_->makeCurrent();
    glDeleteFramebuffers(1, &storage.framebuffer);
    glDeleteFramebuffers(1, &storage.resolveFramebuffer);
    glDeleteRenderbuffers(1, &storage.colorBuffer);
    glDeleteRenderbuffers(1, &storage.depthBuffer);
    glDeleteTextures(1, &storage.colorTexture);
}

void RenderSystem::addOverlay(OverlayPass& pass) {
    // A pass added twice is still drawn once, and passes are drawn in the order they were added.
    // The list does not own them, so a pass must be removed before it is destroyed.
    if (std::find(overlays_.begin(), overlays_.end(), &pass) == overlays_.end()) {
        overlays_.push_back(&pass);
    }
}

void RenderSystem::removeOverlay(OverlayPass& pass) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), &pass), overlays_.end());
}

void RenderSystem::finish() {
    // Blocks until the driver has completed the commands given so far; without a Gpu there is
    // nothing to wait for.
    if (gpu_) {
        glFinish();
    }
}

void RenderSystem::onDraw() {
    // There is no Gpu before attach(), after teardown, or once the driver has refused the frame's
    // target.
    if (!gpu_ || !window_) {
        return;
    }
    window_->makeCurrent();
    stats_ = FrameStats{};
    Frame frame;
    // Comes before any drawing, because a failure here releases the Gpu that the later steps use.
    if (!prepareTarget(frame)) {
        return;
    }
    // The cameras' targets are drawn first, so that whatever shows one of them in the main picture
    // gets this frame's image.
    const int cameraTargets = drawCameraTargets();
    // The camera passes have counted their own meshes. Clearing again leaves the numbers of the
    // main picture, with the count of targets put back.
    stats_ = FrameStats{};
    stats_.cameraTargets = cameraTargets;
    frame.camera = Camera::main(runtime_);
    drawScene(frame);
    drawOverlays(frame);
    resolve(frame);
    capture(frame);
    present(frame);
}

bool RenderSystem::prepareTarget(Frame& frame) {
    Gpu& gpu = *gpu_;
    // A minimised window may report a size of 0, for which no usable target can be made, so each
    // side is at least 1.
    frame.size = glm::max(window_->drawableSize(), glm::ivec2(1));
    frame.samples = std::min(samples_ > 1 ? samples_ : 0, static_cast<int>(gpu.maxSamples));
    // The target is kept until the window's size or the sample count changes. A new Gpu has size
    // 0, so the first frame does not match and makes one.
    if (gpu.frame.size == frame.size && gpu.frame.samples == frame.samples) {
        frame.framebuffer = gpu.frame.framebuffer;
        return true;
    }
    Status made = gpu.frame.make(frame.size, frame.samples, true);
    if (made) {
        // A single-sampled frame can be read as it is, so the resolve copy is dropped; a
        // multisampled one needs a copy of the same size.
        if (frame.samples == 0) {
            gpu.resolve.release();
        } else {
            made = gpu.resolve.make(frame.size, 0, false);
        }
    }
    if (!made) {
        // Nothing more is drawn: a target the driver refuses once, it refuses every frame.
        log::error("the renderer stops drawing: {}", made.reason());
        // Destroys what `gpu` refers to, so nothing may use it after this line.
        releaseGpu();
        return false;
    }
    frame.framebuffer = gpu.frame.framebuffer;
    return true;
}

const RenderSystem::SceneLists& RenderSystem::sceneLists() {
    // Searching the whole tree is left to frames where its structure has changed. The lists hold
    // plain pointers, which hold good as long as the revision stays the same.
    if (lists_.structure != runtime_.structureRevision()) {
        lists_.cameras = runtime_.findAll<Camera>();
        lists_.meshes = runtime_.findAll<MeshRenderer>();
        lists_.trails = runtime_.findAll<TrailRenderer>();
        lists_.lights = runtime_.findAll<DirectionalLight>();
        lists_.structure = runtime_.structureRevision();
    }
    return lists_;
}

int RenderSystem::drawCameraTargets() {
    int drawn = 0;
    // Drawing changes no tree: the list stays as it is through the passes.
    for (Camera* camera : sceneLists().cameras) {
        RenderTarget* target = camera->targetTexture().get();
        // Whether a camera runs is asked at each pass, not when the list is made. A target without
        // storage has nothing to draw into and is skipped.
        if (!camera->isRunning() || !target || !target->hasStorage()) {
            continue;
        }
        const RenderTargetStorage& storage = target->storage();
        Frame pass;
        pass.size = target->size();
        pass.samples = storage.samples;
        pass.framebuffer = storage.framebuffer;
        pass.offScreen = true;
        pass.camera = camera;
        drawScene(pass);
        // Merges the samples into the colour texture. Blitting from a multisampled buffer needs
        // both rectangles to be the same size, as they are here.
        if (storage.samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, storage.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, storage.resolveFramebuffer);
            glBlitFramebuffer(0, 0, pass.size.x, pass.size.y, 0, 0, pass.size.x, pass.size.y,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        target->noteFrameDrawn();
        ++drawn;
    }
    return drawn;
}

// The order matters: gathering fits the light that the shadow step draws with, and that step may
// still turn shadows off before the meshes read them. The background clears the depth that opaque
// meshes write and transparent items are tested against. The caller has set the size, framebuffer
// and camera.
void RenderSystem::drawScene(Frame& frame) {
    gatherScene(frame);
    drawShadowMap(frame);
    drawBackground(frame);
    drawOpaque(frame);
    drawTransparent(frame);
}

void RenderSystem::gatherScene(Frame& frame) {
    if (!frame.camera) {
        return;
    }
    Camera& camera = *frame.camera;
    // Set before the projection is asked for, so that it can follow this pass's proportions: the
    // same camera may draw at one size into a target and at another into the window.
    camera.setViewportSize(frame.size.x, frame.size.y);
    const glm::mat4 view = camera.viewMatrix();
    frame.viewProjection = camera.projectionMatrix() * view;
    frame.viewer = camera.transform().position();
    const SceneLists& lists = sceneLists();
    frame.list = buildDrawList(lists.meshes, lists.trails, view, camera.m_cullingMask);

    // The first active light, or a stand-in with the default settings.
    static const DirectionalLight standIn;
    const DirectionalLight* source = &standIn;
    glm::vec3 travel = kDefaultLightTravel;
    // The first running light in the list lights the scene, and later ones have no effect.
    for (DirectionalLight* each : lists.lights) {
        if (each->isRunning()) {
            source = each;
            travel = glm::normalize(each->transform().forward());
            break;
        }
    }
    FrameLight& light = frame.light;
    // The intensity scales the direct light alone; the ambient colour is taken as it is.
    light.color = rgb(source->m_color) * source->m_intensity;
    light.ambient = rgb(source->m_ambient);
    light.toLight = -travel;
    const float strength = source->m_shadowStrength;
    // The box is fitted last, when the light really wants shadows. A false answer means that
    // nothing casts, and the shadow step is then skipped.
    if (source->m_shadows && strength > 0.0f && fitShadow(frame.list, travel, light)) {
        light.shadows = true;
        light.shadowStrength = strength;
    }
}

void RenderSystem::drawShadowMap(Frame& frame) {
    FrameLight& light = frame.light;
    if (!light.shadows) {
        return;
    }
    Gpu& gpu = *gpu_;
    // A new resolution setting takes effect at the next pass that has shadows. An unmade map has
    // resolution 0 and so is made here too.
    if (gpu.shadow.resolution != shadowResolution_) {
        if (Status made = gpu.shadow.make(shadowResolution_); !made) {
            log::error("the renderer draws without shadows: {}", made.reason());
            gpu.shadow.release();
        }
    }
    // Clears the flag as well, so that the mesh program does not look into a map that is not
    // there.
    if (gpu.shadow.resolution == 0) {
        light.shadows = false;
        light.shadowStrength = 0.0f;
        return;
    }
    gpu.drawShadowMap(frame.list, light);
    for (const DrawItem& item : frame.list.opaque) {
        stats_.shadowCasters += item.castShadow ? 1 : 0;
    }
}

void RenderSystem::drawBackground(const Frame& frame) {
    Gpu& gpu = *gpu_;
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    glViewport(0, 0, frame.size.x, frame.size.y);
    // The scissor and the masks limit glClear too, so they are reset first; an overlay or the
    // transparent step may have left them otherwise.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // This grey is what remains behind the overlays when there is no camera; with one, the
    // background program draws over it.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    // With the depth test off nothing is written to the depth buffer either, so the background
    // leaves it cleared for the meshes.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (!frame.camera) {
        return;
    }
    gpu.background.use();
    const Color& bottom = frame.camera->m_backgroundBottom;
    const Color& top = frame.camera->m_backgroundTop;
    // The window shows no alpha; a render target keeps it, so that an image showing the
    // target can let the interface behind it show through its background.
    glUniform4f(gpu.backgroundBottom, bottom.r, bottom.g, bottom.b,
                frame.offScreen ? bottom.a : 1.0f);
    glUniform4f(gpu.backgroundTop, top.r, top.g, top.b, frame.offScreen ? top.a : 1.0f);
    glBindVertexArray(gpu.emptyVao);
    // No vertex buffer is bound, so the vertex shader has to make the three corners itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void RenderSystem::drawOpaque(const Frame& frame) {
    if (!frame.camera) {
        return;
    }
    Gpu& gpu = *gpu_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Faces seen from behind are skipped, which is why a plane does not show from below.
    // drawMesh() relies on the clockwise setting and puts it back after a mirrored item.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    gpu.useMeshProgram(frame.viewProjection, frame.light);
    for (const DrawItem& item : frame.list.opaque) {
        gpu.drawMesh(item);
    }
    stats_.opaqueMeshes = static_cast<int>(frame.list.opaque.size());
}

void RenderSystem::drawTransparent(const Frame& frame) {
    if (!frame.camera) {
        return;
    }
    // Transparent things blend over the scene without hiding each other. The mesh program is
    // the one the opaque step left in use.
    Gpu& gpu = *gpu_;
    glEnable(GL_BLEND);
    // The alpha has its own factors so that coverage adds up in a render target: half-transparent
    // over an empty pixel gives 0.5, and a second layer gives 0.5 + 0.5 * 0.5 = 0.75. Over an
    // opaque pixel the alpha stays 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque things still hide what lies behind them.
    glDepthMask(GL_FALSE);
    // Tracks which program is in use, so that a switch happens only between kinds. For mesh,
    // trail, trail, mesh, the mesh program is set up again once, before the last item.
    bool meshProgram = true;
    for (const DrawItem& item : frame.list.transparent) {
        if (item.mesh) {
            if (!meshProgram) {
                gpu.useMeshProgram(frame.viewProjection, frame.light);
                // The trail before it turned culling off.
                glEnable(GL_CULL_FACE);
                meshProgram = true;
            }
            gpu.drawMesh(item);
        } else if (item.trail) {
            glDisable(GL_CULL_FACE);  // a ribbon is seen from both sides
            gpu.drawTrail(*item.trail, frame.viewer, frame.viewProjection);
            meshProgram = false;
        }
    }
    stats_.transparentItems = static_cast<int>(frame.list.transparent.size());
}

void RenderSystem::drawOverlays(const Frame& frame) {
    // The overlays' starting state (see overlay.h).
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    const std::vector<OverlayPass*> overlays = overlays_;  // a pass may remove itself
    for (OverlayPass* pass : overlays) {
        // Set again for each pass, because the one before may have changed the viewport.
        glViewport(0, 0, frame.size.x, frame.size.y);
        pass->drawOverlay(frame.size.x, frame.size.y);
    }
}

// Runs after the overlays, so that they are in the finished picture. A multisampled framebuffer
// cannot be read with glReadPixels, so capture() and present() take `finished`, which is
// single-sampled once this is done.
void RenderSystem::resolve(Frame& frame) {
    Gpu& gpu = *gpu_;
    const glm::ivec2 size = frame.size;
    frame.finished = gpu.frame.framebuffer;
    if (frame.samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.frame.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gpu.resolve.framebuffer);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        frame.finished = gpu.resolve.framebuffer;
    }
}

void RenderSystem::capture(const Frame& frame) {
    if (!pendingCapture_) {
        return;
    }
    const glm::ivec2 size = frame.size;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.finished);
    CapturedFrame picture;
    picture.width = size.x;
    picture.height = size.y;
    picture.rgba.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    std::vector<std::uint8_t> rows(picture.rgba.size());
    // Rows follow each other without padding, as the stride below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads from the bottom row up; pictures start at the top. The window ignores
    // alpha, so the picture is opaque.
    const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y) {
        // In a picture 3 rows high, row 0 is copied from row 2, row 1 from itself and row 2 from
        // row 0.
        std::copy_n(rows.data() + static_cast<std::size_t>(size.y - 1 - y) * stride, stride,
                    picture.rgba.data() + static_cast<std::size_t>(y) * stride);
    }
    // Alpha is the fourth byte of each pixel: 3, 7, 11 and so on.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = 255;
    }
    // The request is taken out and cleared before the call, so that the callback may ask for
    // another capture without having it wiped. Each request is answered once.
    CaptureDone done = std::move(pendingCapture_);
    pendingCapture_ = nullptr;
    done(std::move(picture));
}

void RenderSystem::present(const Frame& frame) {
    Gpu& gpu = *gpu_;
    const glm::ivec2 size = frame.size;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.finished);
    // Framebuffer 0 is the window's own; the scene reaches it by this copy.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glGetError comes first in the condition, so the error is fetched and cleared on later frames
    // too, even when it is no longer logged.
    if (const GLenum fault = glGetError(); fault != GL_NO_ERROR && !gpu.reportedError) {
        gpu.reportedError = true;  // once: a fault that repeats every frame would flood the log
        log::error("OpenGL error 0x{:x} while drawing a frame", fault);
    }
    // Comes last, since it shows what was just copied; the window's buffer may hold anything
    // afterwards.
    window_->swap();
}

}  // namespace engine
