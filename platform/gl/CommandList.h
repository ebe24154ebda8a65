#pragma once
// The GL calls of a frame's drawing, recorded in order and run later on
// whichever thread then holds the context: the renderer records while it
// walks the display list, and the frame runs while the main thread goes on
// with the next update. Pipeline state, draws and the uploads into buffers
// and textures the draws may already use are recorded; names, programs and
// the first image of a new texture are made at once by the recorder (the
// context is its own while it records), before anything recorded runs.
//
// Values and uploaded bytes are copied in, so nothing a command reads can
// change under it once recorded. The storage is kept from frame to frame: a
// warm frame records without allocating. Names given to the
// `...AfterRun` calls are deleted once the whole list has run.
//
// Recorded texture uploads go through a texture unit of their own
// (kUploadUnit), never used for drawing, and leave the active unit as the
// list last set it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform::gl {

class CommandList {
public:
    bool empty() const { return _commands.empty() && _deleteBuffers.empty() && _deleteTextures.empty(); }
    std::size_t size() const { return _commands.size(); }

    // Runs every command in order, then the deletes, and empties the list.
    // Needs the context current on the calling thread.
    void run();

    void viewport(int x, int y, int w, int h) { add(Op::Viewport, u(x), u(y), u(w), u(h)); }
    void enable(unsigned cap) { add(Op::Enable, cap); }
    void disable(unsigned cap) { add(Op::Disable, cap); }
    void scissor(int x, int y, int w, int h) { add(Op::Scissor, u(x), u(y), u(w), u(h)); }
    void stencilFunc(unsigned func, int ref, unsigned mask) { add(Op::StencilFunc, func, u(ref), mask); }
    void stencilOp(unsigned fail, unsigned depthFail, unsigned pass) { add(Op::StencilOp, fail, depthFail, pass); }
    void stencilMask(unsigned mask) { add(Op::StencilMask, mask); }
    void colorMask(bool r, bool g, bool b, bool a) { add(Op::ColorMask, r, g, b, a); }
    void clearColor(float r, float g, float b, float a) { add(Op::ClearColor, f(r), f(g), f(b), f(a)); }
    void clearStencil(int s) { add(Op::ClearStencil, u(s)); }
    void clear(unsigned mask) { add(Op::Clear, mask); }
    void blendEquation(unsigned mode) { add(Op::BlendEquation, mode); }
    void blendEquationSeparate(unsigned rgb, unsigned alpha) { add(Op::BlendEquationSeparate, rgb, alpha); }
    void blendFunc(unsigned src, unsigned dst) { add(Op::BlendFuncSeparate, src, dst, src, dst); }
    void blendFuncSeparate(unsigned srcRgb, unsigned dstRgb, unsigned srcAlpha, unsigned dstAlpha) {
        add(Op::BlendFuncSeparate, srcRgb, dstRgb, srcAlpha, dstAlpha);
    }
    void useProgram(unsigned program) { add(Op::UseProgram, program); }
    void bindVertexArray(unsigned vao) { add(Op::BindVertexArray, vao); }
    void activeTexture(unsigned unit) { add(Op::ActiveTexture, unit); }
    void bindTexture2D(unsigned texture) { add(Op::BindTexture2D, texture); }
    void bindSampler(unsigned unit, unsigned sampler) { add(Op::BindSampler, unit, sampler); }
    void bindBuffer(unsigned target, unsigned buffer) { add(Op::BindBuffer, target, buffer); }
    // Floats, not normalised, `offset` bytes into the bound array buffer.
    void vertexAttribPointer(unsigned index, int size, int stride, std::size_t offset) {
        add(Op::VertexAttribPointer, index, u(size), u(stride), static_cast<std::uint32_t>(offset),
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(offset) >> 32));
    }
    void enableVertexAttribArray(unsigned index) { add(Op::EnableVertexAttribArray, index); }
    void disableVertexAttribArray(unsigned index) { add(Op::DisableVertexAttribArray, index); }
    void vertexAttrib4f(unsigned index, float x, float y, float z, float w) {
        add(Op::VertexAttrib4f, index, f(x), f(y), f(z), f(w));
    }

    // glUniform{1,2,3,4}fv, glUniformMatrix{2,3,4}fv and glUniform{1..4}iv.
    enum class UniformKind : std::uint8_t { F1, F2, F3, F4, M2, M3, M4, I1, I2, I3, I4 };
    // `elements` of the kind's size: values[0 .. elements × size).
    void uniform(UniformKind kind, int location, int elements, const float* values);
    void uniform(UniformKind kind, int location, int elements, const int* values);

    // Indices are 32-bit, `offset` bytes into the bound element buffer.
    void drawElements(unsigned mode, int count, std::size_t offset) {
        add(Op::DrawElements, mode, u(count), static_cast<std::uint32_t>(offset),
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(offset) >> 32));
    }
    void drawArrays(unsigned mode, int first, int count) { add(Op::DrawArrays, mode, u(first), u(count)); }
    void bindFramebuffer(unsigned target, unsigned framebuffer) { add(Op::BindFramebuffer, target, framebuffer); }
    // Attaches level 0 of `texture` as the draw framebuffer's first colour
    // buffer of `framebuffer`, then binds the default framebuffer again.
    void attachColorTexture(unsigned framebuffer, unsigned texture) {
        add(Op::AttachColorTexture, framebuffer, texture);
    }
    void blitFramebuffer(int srcX0, int srcY0, int srcX1, int srcY1, int dstX0, int dstY0, int dstX1, int dstY1,
                         unsigned mask, unsigned filter);

    // New storage of `bytes` for `buffer` (its bytes copied from `data`, or
    // left undefined for null).
    void bufferData(unsigned buffer, std::size_t bytes, const void* data, unsigned usage);
    // `bytes` of `data` into `buffer` at `offset`.
    void bufferSubData(unsigned buffer, std::size_t offset, const void* data, std::size_t bytes);
    // A new image of w × h for `texture` from 4-byte pixels rows of
    // `format`/`type` (copied; null leaves the texels undefined), rows
    // aligned to `alignment` bytes.
    void texImage2D(unsigned texture, int w, int h, unsigned format, unsigned type, const void* pixels,
                    int alignment = 4);
    // The rows y .. y + h of `texture` from w × h 4-byte pixels written by
    // the caller into the storage returned (valid until the next record).
    std::uint32_t* texSubImage2D(unsigned texture, int y, int w, int h, unsigned format, unsigned type,
                                 int alignment = 4);

    // The texture unit recorded uploads bind to.
    static constexpr unsigned kUploadUnit = 15;

    // Deleted after the commands recorded so far (and any recorded later in
    // this list) have run.
    void deleteBufferAfterRun(unsigned buffer) { _deleteBuffers.push_back(buffer); }
    void deleteTextureAfterRun(unsigned texture) { _deleteTextures.push_back(texture); }

private:
    enum class Op : std::uint8_t {
        Viewport,
        Enable,
        Disable,
        Scissor,
        StencilFunc,
        StencilOp,
        StencilMask,
        ColorMask,
        ClearColor,
        ClearStencil,
        Clear,
        BlendEquation,
        BlendEquationSeparate,
        BlendFuncSeparate,
        UseProgram,
        BindVertexArray,
        ActiveTexture,
        BindTexture2D,
        BindSampler,
        BindBuffer,
        VertexAttribPointer,
        EnableVertexAttribArray,
        DisableVertexAttribArray,
        VertexAttrib4f,
        UniformFloats,
        UniformInts,
        DrawElements,
        DrawArrays,
        BindFramebuffer,
        BlitFramebuffer,
        AttachColorTexture,
        BufferData,
        BufferSubData,
        TexImage2D,
        TexSubImage2D,
    };
    struct Command {
        Op op;
        std::uint32_t v[5];
    };

    static std::uint32_t u(int v) { return static_cast<std::uint32_t>(v); }
    static std::uint32_t f(float v);
    void add(Op op, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0,
             std::uint32_t e = 0) {
        _commands.push_back({op, {a, b, c, d, e}});
    }

    // Grows without zeroing: every byte it grows by is written at once.
    template <class T>
    struct NoInit : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = NoInit<U>;
        };
        NoInit() = default;
        template <class U>
        NoInit(const NoInit<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    // Byte store kept between frames at most, unless the frame used a
    // quarter of it or more.
    static constexpr std::size_t kKeptBytes = std::size_t{16} << 20;
    // Room for `bytes` at the end of the byte store, 16-byte aligned; its offset.
    std::size_t reserveBytes(std::size_t bytes);

    std::vector<Command> _commands;
    // Uniform values and the blits' extra numbers, by offset from the commands.
    std::vector<float> _floats;
    std::vector<std::int32_t> _ints;
    // Uploaded bytes, by offset from the commands.
    std::vector<unsigned char, NoInit<unsigned char>> _bytes;
    std::vector<unsigned> _deleteBuffers, _deleteTextures;
};

}  // namespace platform::gl
