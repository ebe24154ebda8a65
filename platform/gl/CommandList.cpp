/*
 * Packs each GL call into an op and five 32-bit words, then decodes and issues them in run(). Data
 * that does not fit in the words goes to the float, int or byte store, and the command keeps its
 * offset there. Offsets are used instead of pointers because the stores may move as they grow. The
 * meaning of each word is fixed only by agreement between a recording method and its case in
 * run(), so the two must change together.
 */
#include "platform/gl/CommandList.h"

#include <epoxy/gl.h>

#include <bit>
#include <cstring>

namespace platform::gl {

namespace {

// Numbers per element, which decides how much uniform() copies. A matrix counts all its entries,
// so two M3 elements take 18 floats.
int componentsOf(CommandList::UniformKind kind) {
    using K = CommandList::UniformKind;
    switch (kind) {
        case K::F1: case K::I1: return 1;
        case K::F2: case K::I2: return 2;
        case K::F3: case K::I3: return 3;
        case K::F4: case K::I4: case K::M2: return 4;
        case K::M3: return 9;
        case K::M4: return 16;
    }
    return 1;
}

// Joins the two halves of an offset split at recording. GL takes an offset into the bound buffer
// through a pointer parameter, so the result is never an address to read from here.
void* byteOffset(std::uint32_t low, std::uint32_t high) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint64_t>(high) << 32 | low));
}

}  // namespace

// Keeps the bit pattern and does not convert the number: 1.0f is stored as 0x3F800000, and fl in
// run() turns it back exactly.
std::uint32_t CommandList::f(float v) { return std::bit_cast<std::uint32_t>(v); }

void CommandList::uniform(UniformKind kind, int location, int elements, const float* values) {
    // Taken before the insert, so it is the index of the first value copied.
    const std::size_t at = _floats.size();
    _floats.insert(_floats.end(), values, values + static_cast<std::size_t>(elements * componentsOf(kind)));
    // Word order is kind, location, element count, offset. A location of -1 survives the trip
    // through unsigned, and GL ignores uniforms set there.
    add(Op::UniformFloats, static_cast<std::uint32_t>(kind), u(location), u(elements),
        static_cast<std::uint32_t>(at));
}

void CommandList::uniform(UniformKind kind, int location, int elements, const int* values) {
    const std::size_t at = _ints.size();
    _ints.insert(_ints.end(), values, values + static_cast<std::size_t>(elements * componentsOf(kind)));
    add(Op::UniformInts, static_cast<std::uint32_t>(kind), u(location), u(elements), static_cast<std::uint32_t>(at));
}

void CommandList::blitFramebuffer(int srcX0, int srcY0, int srcX1, int srcY1, int dstX0, int dstY0, int dstX1,
                                  int dstY1, unsigned mask, unsigned filter) {
    const std::size_t at = _ints.size();
    // Eight coordinates exceed a command's five words, so they go to the int store and only mask
    // and filter travel in the command.
    _ints.insert(_ints.end(), {srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1});
    add(Op::BlitFramebuffer, static_cast<std::uint32_t>(at), mask, filter);
}

std::size_t CommandList::reserveBytes(std::size_t bytes) {
    // Rounds the end of the store up to a multiple of 16: a size of 20 gives 32, and 32 stays 32.
    const std::size_t at = (_bytes.size() + 15) & ~std::size_t{15};
    // The new bytes and any padding before them hold no defined value until written, and growth
    // may move the store, which ends the life of pointers handed out earlier.
    _bytes.resize(at + bytes);
    return at;
}

void CommandList::bufferData(unsigned buffer, std::size_t bytes, const void* data, unsigned usage) {
    std::size_t at = 0;
    if (data) {
        at = reserveBytes(bytes);
        std::memcpy(_bytes.data() + at, data, bytes);
    }
    // The third word says whether there is data. The offset cannot say so, since 0 is also where
    // the first upload of a list lies. Size and offset must each fit in 32 bits.
    add(Op::BufferData, buffer, usage, data ? 1u : 0u, static_cast<std::uint32_t>(at),
        static_cast<std::uint32_t>(bytes));
}

void CommandList::bufferSubData(unsigned buffer, std::size_t offset, const void* data, std::size_t bytes) {
    // An empty update records nothing, so data may be null here.
    if (bytes == 0) return;
    const std::size_t at = reserveBytes(bytes);
    std::memcpy(_bytes.data() + at, data, bytes);
    add(Op::BufferSubData, buffer, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(bytes),
        static_cast<std::uint32_t>(at));
}

void CommandList::texImage2D(unsigned texture, int w, int h, unsigned format, unsigned type, const void* pixels,
                             int alignment) {
    std::size_t at = 0;
    if (pixels) {
        // Widened before multiplying, so a large image does not overflow int. Rows are copied with
        // no gap between them, so the alignment must not imply padding: rows of 3 pixels are 12
        // bytes, which an alignment of 8 would have GL read as 16.
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        at = reserveBytes(bytes);
        std::memcpy(_bytes.data() + at, pixels, bytes);
    }
    const std::size_t i = _ints.size();
    // run() reads these back as d[0] to d[3]; the last is the flag for pixels present.
    _ints.insert(_ints.end(), {w, h, alignment, pixels ? 1 : 0});
    add(Op::TexImage2D, texture, format, type, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(i));
}

std::uint32_t* CommandList::texSubImage2D(unsigned texture, int y, int w, int h, unsigned format, unsigned type,
                                          int alignment) {
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // The 16-byte alignment of the offset also suits the 32-bit pointer returned below.
    const std::size_t at = reserveBytes(bytes);
    const std::size_t i = _ints.size();
    _ints.insert(_ints.end(), {y, w, h, alignment});
    // The command is recorded before its pixels exist, so the caller must fill the returned
    // storage before the list runs.
    add(Op::TexSubImage2D, texture, format, type, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(i));
    return reinterpret_cast<std::uint32_t*>(_bytes.data() + at);
}

void CommandList::run() {
    auto fl = [](std::uint32_t v) { return std::bit_cast<float>(v); };
    auto in = [](std::uint32_t v) { return static_cast<GLint>(v); };
    // The unit the list made active last, given back after each upload.
    GLenum active = GL_TEXTURE0;
    // Binds the texture on the upload unit so the drawing units keep their bindings. Row length 0
    // means rows as wide as the image. It leaves the upload unit active, so each caller must
    // switch back to active afterwards.
    auto uploadUnit = [&](GLuint texture, int alignment) {
        glActiveTexture(GL_TEXTURE0 + kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    };
    // Nothing is recorded during the replay, so the pointers into the stores taken below stay
    // valid.
    for (const Command& c : _commands) {
        const std::uint32_t* v = c.v;
        switch (c.op) {
            case Op::Viewport: glViewport(in(v[0]), in(v[1]), in(v[2]), in(v[3])); break;
            case Op::Enable: glEnable(v[0]); break;
            case Op::Disable: glDisable(v[0]); break;
            case Op::Scissor: glScissor(in(v[0]), in(v[1]), in(v[2]), in(v[3])); break;
            case Op::StencilFunc: glStencilFunc(v[0], in(v[1]), v[2]); break;
            case Op::StencilOp: glStencilOp(v[0], v[1], v[2]); break;
            case Op::StencilMask: glStencilMask(v[0]); break;
            case Op::ColorMask:
                glColorMask(v[0] ? GL_TRUE : GL_FALSE, v[1] ? GL_TRUE : GL_FALSE, v[2] ? GL_TRUE : GL_FALSE,
                            v[3] ? GL_TRUE : GL_FALSE);
                break;
            case Op::ClearColor: glClearColor(fl(v[0]), fl(v[1]), fl(v[2]), fl(v[3])); break;
            case Op::ClearStencil: glClearStencil(in(v[0])); break;
            case Op::Clear: glClear(v[0]); break;
            case Op::BlendEquation: glBlendEquation(v[0]); break;
            case Op::BlendEquationSeparate: glBlendEquationSeparate(v[0], v[1]); break;
            case Op::BlendFuncSeparate: glBlendFuncSeparate(v[0], v[1], v[2], v[3]); break;
            case Op::UseProgram: glUseProgram(v[0]); break;
            case Op::BindVertexArray: glBindVertexArray(v[0]); break;
            case Op::ActiveTexture:
                // Remembered so that an upload later in the list can restore it.
                active = GL_TEXTURE0 + v[0];
                glActiveTexture(active);
                break;
            case Op::BindTexture2D: glBindTexture(GL_TEXTURE_2D, v[0]); break;
            case Op::BindSampler: glBindSampler(v[0], v[1]); break;
            case Op::BindBuffer: glBindBuffer(v[0], v[1]); break;
            case Op::VertexAttribPointer:
                glVertexAttribPointer(v[0], in(v[1]), GL_FLOAT, GL_FALSE, in(v[2]), byteOffset(v[3], v[4]));
                break;
            case Op::EnableVertexAttribArray: glEnableVertexAttribArray(v[0]); break;
            case Op::DisableVertexAttribArray: glDisableVertexAttribArray(v[0]); break;
            case Op::VertexAttrib4f: glVertexAttrib4f(v[0], fl(v[1]), fl(v[2]), fl(v[3]), fl(v[4])); break;
            case Op::UniformFloats: {
                const GLint loc = in(v[1]);
                const GLsizei n = in(v[2]);
                // n counts vectors or matrices, not floats; the copy made at recording holds n
                // times the kind's size from here on.
                const float* d = _floats.data() + v[3];
                switch (static_cast<UniformKind>(v[0])) {
                    case UniformKind::F1: glUniform1fv(loc, n, d); break;
                    case UniformKind::F2: glUniform2fv(loc, n, d); break;
                    case UniformKind::F3: glUniform3fv(loc, n, d); break;
                    case UniformKind::F4: glUniform4fv(loc, n, d); break;
                    case UniformKind::M2: glUniformMatrix2fv(loc, n, GL_FALSE, d); break;
                    case UniformKind::M3: glUniformMatrix3fv(loc, n, GL_FALSE, d); break;
                    case UniformKind::M4: glUniformMatrix4fv(loc, n, GL_FALSE, d); break;
                    // An integer kind has no float call, so such a command sets nothing.
                    default: break;
                }
                break;
            }
            case Op::UniformInts: {
                const GLint loc = in(v[1]);
                const GLsizei n = in(v[2]);
                const GLint* d = _ints.data() + v[3];
                switch (static_cast<UniformKind>(v[0])) {
                    case UniformKind::I1: glUniform1iv(loc, n, d); break;
                    case UniformKind::I2: glUniform2iv(loc, n, d); break;
                    case UniformKind::I3: glUniform3iv(loc, n, d); break;
                    case UniformKind::I4: glUniform4iv(loc, n, d); break;
                    default: break;
                }
                break;
            }
            case Op::DrawElements:
                glDrawElements(v[0], in(v[1]), GL_UNSIGNED_INT, byteOffset(v[2], v[3]));
                break;
            case Op::DrawArrays: glDrawArrays(v[0], in(v[1]), in(v[2])); break;
            case Op::BindFramebuffer: glBindFramebuffer(v[0], v[1]); break;
            case Op::BlitFramebuffer: {
                const GLint* d = _ints.data() + v[0];
                // The first four numbers are the source corners, the last four the destination
                // corners.
                glBlitFramebuffer(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], v[1], v[2]);
                break;
            }
            case Op::AttachColorTexture:
                // Only the draw binding is touched, and it ends at the default framebuffer
                // whatever was bound before, so a list drawing elsewhere must bind its target
                // again.
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, v[0]);
                glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v[1], 0);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                break;
            case Op::BufferData:
                // The copy-write target is used for uploads because binding there disturbs neither
                // the array buffer nor the element buffer held by the bound vertex array.
                glBindBuffer(GL_COPY_WRITE_BUFFER, v[0]);
                glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(v[4]), v[2] ? _bytes.data() + v[3] : nullptr,
                             v[1]);
                break;
            case Op::BufferSubData:
                glBindBuffer(GL_COPY_WRITE_BUFFER, v[0]);
                // Writes into existing storage, so a BufferData large enough for offset plus size
                // must have run before.
                glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(v[1]), static_cast<GLsizeiptr>(v[2]),
                                _bytes.data() + v[3]);
                break;
            case Op::TexImage2D: {
                const GLint* d = _ints.data() + v[4];
                uploadUnit(v[0], d[2]);
                // The texture is stored as RGBA8 whatever the order of the incoming pixels; format
                // and type only describe the source.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d[0], d[1], 0, v[1], v[2], d[3] ? _bytes.data() + v[3] : nullptr);
                glActiveTexture(active);
                break;
            }
            case Op::TexSubImage2D: {
                const GLint* d = _ints.data() + v[4];
                uploadUnit(v[0], d[3]);
                // Updates start at column 0: d[0] is the first row, d[1] the width and d[2] the
                // height.
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, d[0], d[1], d[2], v[1], v[2], _bytes.data() + v[3]);
                glActiveTexture(active);
                break;
            }
        }
    }
    // Deletes come after the loop because commands in it may still use these names.
    if (!_deleteTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(_deleteTextures.size()), _deleteTextures.data());
    if (!_deleteBuffers.empty()) glDeleteBuffers(static_cast<GLsizei>(_deleteBuffers.size()), _deleteBuffers.data());
    // clear() keeps the capacity, which lets the next frame record without allocating.
    _commands.clear();
    _floats.clear();
    _ints.clear();
    // A frame that uploaded a large image keeps no store that size for the
    // frames after it.
    if (_bytes.capacity() > kKeptBytes && _bytes.size() < _bytes.capacity() / 4)
        decltype(_bytes)().swap(_bytes);
    else
        _bytes.clear();
    // Emptied so that a second run() does not delete names GL may have given out again.
    _deleteBuffers.clear();
    _deleteTextures.clear();
}

}  // namespace platform::gl
