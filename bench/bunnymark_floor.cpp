// The floor under the sprite workload: the least a GL program can do for the
// same picture. N quads of the same 32 × 32 image drawn `size` × `size`
// pixels (premultiplied texels,
// linear sampling, clamped edges, premultiplied normal blending) on a
// 1280 × 720 drawable, cleared every frame, drawn with one draw call from a
// vertex buffer built once, then swapped, with at most one frame left for
// the driver to rasterise behind the one swapped (as the engine paces its
// swaps). The engine's overhead is its time less this one.
//
//   bunnymark_floor [N] [frames] [size]      (defaults 10000, 300 and 32)
//
// Prints: bunnymark_floor N=<n> frames=<f> size=<s> ms/frame=<x>. Timing starts after
// one untimed frame and ends once the last frame is rasterised.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/Allocator.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = vec4(aPos.x / 640.0 - 1.0, 1.0 - aPos.y / 360.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV); }
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "bunnymark_floor: %s\n", log);
        std::exit(1);
    }
    return s;
}

int positional(int argc, char** argv, int index, int fallback, long most = 10000000) {
    if (argc <= index) return fallback;
    char* end = nullptr;
    const long v = std::strtol(argv[index], &end, 10);
    if (end == argv[index] || *end != '\0' || v <= 0 || v > most) {
        std::fprintf(stderr, "bunnymark_floor: not a positive count: %s\n", argv[index]);
        std::exit(2);
    }
    return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = positional(argc, argv, 1, 10000);
    const int frames = positional(argc, argv, 2, 300);
    const int size = positional(argc, argv, 3, 32, 720);
    // The engine's allocator settings: without them the driver's per-frame
    // scene storage would go back to the system and be faulted in again
    // every frame here, while the engine keeps it.
    platform::tuneAllocator();

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bunnymark_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bunnymark_floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          kWidth, kHeight, SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "bunnymark_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "bunnymark_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);

    // The same image as the engine's: a transparent border, premultiplied.
    std::vector<std::uint32_t> texels(32 * 32, 0);
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x)
            texels[static_cast<std::size_t>(y * 32 + x)] =
                0xFF000000u | static_cast<std::uint32_t>(x * 8) << 16 | static_cast<std::uint32_t>(y * 8) << 8 | 0xA0u;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Quads at float positions uniform in [0, 1280 − size] × [0, 720 − size].
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<float> ux(0, static_cast<float>(kWidth - size)),
        uy(0, static_cast<float>(kHeight - size));
    const auto d = static_cast<float>(size);
    std::vector<float> vertices;
    vertices.reserve(static_cast<std::size_t>(n) * 16);
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(n) * 6);
    for (int i = 0; i < n; ++i) {
        const float x = ux(rng), y = uy(rng);
        const float quad[16] = {x, y, 0, 0, x + d, y, 1, 0, x, y + d, 0, 1, x + d, y + d, 1, 1};
        vertices.insert(vertices.end(), quad, quad + 16);
        const auto b = static_cast<std::uint32_t>(i * 4);
        indices.insert(indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    GLuint vao = 0, vbo = 0, ibo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));

    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);

    // A swap off screen only queues the frame; the frame before is waited
    // for after each one.
    GLsync previous = nullptr;
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT, nullptr);
        SDL_GL_SwapWindow(window);
        GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (previous) {
            while (glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 100'000'000) == GL_TIMEOUT_EXPIRED) {
            }
            glDeleteSync(previous);
        }
        previous = done;
    };
    frame();

    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) frame();
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count() / frames;
    std::printf("bunnymark_floor N=%d frames=%d size=%d ms/frame=%.3f\n", n, frames, size, ms);
    std::fflush(stdout);

    glDeleteSync(previous);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
