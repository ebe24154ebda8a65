/*
 * Records drawing calls into two lists: vector commands as variant values, and GPU commands as
 * ranges into flat arrays of vertices, indices and shader values. Each fill call sets the current
 * GPU fill, and drawQuads or drawTriangles returns early unless its own kind is current. Each GPU
 * command stores the length of the vector list as its anchor, which lets a reader merge both lists
 * again. Vector calls pass through noteVector, which moves the version and counts shapes that need
 * the CPU rasteriser. A fill must therefore be begun before the quads or triangles it paints.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// Ends the current GPU fill, so drawQuads and drawTriangles draw nothing until another one begins.
// The mask drops the top byte: 0xFF112233 is stored as 0x112233, and opacity comes from `alpha`
// alone.
void Graphics::beginFill(std::uint32_t color, double alpha) {
    _gpuFill = GpuFill::NONE;
    _fillBitmap = nullptr;
    _vectorFillOpen = true;
    _commands.emplace_back(BeginFill{color & 0x00FFFFFFu, alpha});
    noteVector(false);
}

void Graphics::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<int> ratios, const Matrix* matrix, SpreadMethod spread,
                                 InterpolationMethod interpolation, double focalPointRatio) {
    _gpuFill = GpuFill::NONE;
    _fillBitmap = nullptr;
    _vectorFillOpen = true;
    // The matrix is copied into the command, so the caller's pointer need not outlive the call.
    // The fill itself counts as CPU-only, even if just rectangles follow it.
    _commands.emplace_back(BeginGradientFill{type, std::move(colors), std::move(alphas), std::move(ratios),
                                             matrix ? *matrix : Matrix(), spread, interpolation, focalPointRatio});
    noteVector(true);
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, bool pixelHinting,
                         LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, double miterLimit) {
    _commands.emplace_back(
        LineStyle{thickness, color & 0x00FFFFFFu, alpha, pixelHinting, scaleMode, caps, joints, miterLimit});
    // A NaN thickness switches lines off and leaves the CPU count alone; a real thickness, 0
    // included, raises it even before a segment is drawn.
    noteVector(!std::isnan(thickness));
}

void Graphics::moveTo(double x, double y) {
    _commands.emplace_back(MoveTo{x, y});
    noteVector(true);
}

void Graphics::lineTo(double x, double y) {
    _commands.emplace_back(LineTo{x, y});
    noteVector(true);
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    _commands.emplace_back(CurveTo{controlX, controlY, anchorX, anchorY});
    noteVector(true);
}

void Graphics::drawRect(double x, double y, double width, double height) {
    _commands.emplace_back(DrawRect{x, y, width, height});
    // Not CPU-only: beginFill, drawRect, endFill moves the version by 3 and leaves the CPU count
    // at 0.
    noteVector(false);
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    // Resolved before recording, because a NaN kept in the command would make two identical calls
    // compare unequal.
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    _commands.emplace_back(DrawRoundRect{x, y, width, height, ellipseWidth, ellipseHeight});
    noteVector(true);
}

void Graphics::drawCircle(double x, double y, double radius) {
    _commands.emplace_back(DrawCircle{x, y, radius});
    noteVector(true);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    _commands.emplace_back(DrawEllipse{x, y, width, height});
    noteVector(true);
}

void Graphics::endFill() {
    _gpuFill = GpuFill::NONE;
    _fillBitmap = nullptr;
    _vectorFillOpen = false;
    _commands.emplace_back(EndFill{});
    noteVector(false);
}

void Graphics::clear() {
    _commands.clear();
    // The version moves on instead of returning to 0, so a raster made at version 7 cannot match
    // the emptied drawing at 8 or what is recorded next.
    ++_vectorVersion;
    _cpuShapes = 0;
    _vectorFillOpen = false;
    _gpu.commands.clear();
    _gpu.shaderStates.clear();
    _gpu.uniformSlots.clear();
    _gpu.uniformValues.clear();
    _gpu.inputSlots.clear();
    _gpu.attributeSlots.clear();
    _gpu.vertexData.clear();
    _gpu.indexData.clear();
    _gpuFill = GpuFill::NONE;
    _fillBitmap = nullptr;
}

// A GPU fill ends the vector fill before it, so vector shapes drawn while the
// GPU fill is current are not filled with the old colour.
void Graphics::endVectorFill() {
    // Without an open fill nothing is recorded, so a drawing made of GPU fills alone keeps its
    // vector list empty and its version still.
    if (!_vectorFillOpen) return;
    _vectorFillOpen = false;
    _commands.emplace_back(EndFill{});
    noteVector(false);
}

void Graphics::overrideBlendMode(BlendMode mode) {
    GpuCommand& c = _gpu.commands.emplace_back();
    c.kind = GpuKind::BLEND;
    c.blend = mode;
    // With 3 vector commands recorded the anchor is 3, which places the change between the third
    // and the fourth. The current fill stays as it is.
    c.anchor = _commands.size();
}

// Copies the shader's present values to the ends of the shared arrays and keeps their ranges in a
// new state. A null shader still closes the vector fill and drops the bitmap before returning.
void Graphics::beginShaderFill(const Ref<GraphicsShader>& shader) {
    endVectorFill();
    _fillBitmap = nullptr;
    if (!shader) {
        _gpuFill = GpuFill::NONE;
        return;
    }
    ShaderState& st = _gpu.shaderStates.emplace_back();
    st.shader = shader;
    // Taken before anything is appended, so each range starts where the previous state's values
    // end. The slots hold plain pointers obtained from the shader, which is why the state keeps a
    // Ref to it.
    st.firstUniform = static_cast<std::uint32_t>(_gpu.uniformSlots.size());
    st.firstInput = static_cast<std::uint32_t>(_gpu.inputSlots.size());
    st.firstAttribute = static_cast<std::uint32_t>(_gpu.attributeSlots.size());
    // x, y, u and v take the first four floats. A float attribute followed by a vec4 gets offsets
    // 4 and 5, for a total of 9 floats per vertex.
    std::uint32_t floats = 4;
    for (const ShaderParameterBase* p : shader->parameters()) {
        if (GraphicsShader::isStandardName(p->name())) continue;
        if (p->isAttribute()) {
            // Attributes are float scalars or vectors; anything else cannot be
            // fed per vertex. An unset one is left out of the vertices: the
            // renderer feeds it the same default constant.
            if (p->scalar() != ShaderScalar::FLOAT || p->components() > 4 || p->size() == 0) continue;
            _gpu.attributeSlots.push_back(
                {p, floats, static_cast<std::uint32_t>(p->components())});
            floats += static_cast<std::uint32_t>(p->components());
            ++st.attributeCount;
        } else {
            const auto first = static_cast<std::uint32_t>(_gpu.uniformValues.size());
            const std::size_t n = p->size();
            for (std::size_t i = 0; i < n; ++i) _gpu.uniformValues.push_back(p->at(i));
            _gpu.uniformSlots.push_back({p, first, static_cast<std::uint32_t>(n)});
            ++st.uniformCount;
        }
    }
    for (const ShaderInput* in : shader->inputs()) {
        _gpu.inputSlots.push_back({in, in->input, in->filter});
        ++st.inputCount;
    }
    st.floatsPerVertex = floats;
    // The size is fixed here for later texture coordinates. Without a bitmap it stays 0 by 0, and
    // drawQuads draws nothing.
    if (const BitmapData* b = shader->bitmap.input.get()) {
        st.textureWidth = b->width();
        st.textureHeight = b->height();
    }
    _shaderState = static_cast<std::uint32_t>(_gpu.shaderStates.size() - 1);
    _gpuFill = GpuFill::SHADER;
}

// Adds no GPU command: the bitmap and its flags wait here until drawTriangles copies them into
// one. A null bitmap leaves no fill current.
void Graphics::beginBitmapFill(const Ref<BitmapData>& bitmap, const Matrix*, bool repeat, bool smooth) {
    endVectorFill();
    _fillBitmap = bitmap;
    _fillRepeat = repeat;
    _fillSmooth = smooth;
    _gpuFill = bitmap ? GpuFill::BITMAP : GpuFill::NONE;
}

void Graphics::drawQuads(std::span<const double> rects, std::span<const int> indices,
                         std::span<const double> transforms) {
    if (_gpuFill != GpuFill::SHADER) return;
    const ShaderState& st = _gpu.shaderStates[_shaderState];
    // Also guards the divisions by the texture size below.
    if (st.textureWidth <= 0 || st.textureHeight <= 0) return;
    const std::size_t rectCount = rects.size() / 4;
    // Incomplete trailing groups are dropped by the integer divisions. Five indices with 18
    // transform numbers give min(5, 3) = 3 quads.
    std::size_t quads = indices.empty() ? rectCount : indices.size();
    if (!transforms.empty()) quads = std::min(quads, transforms.size() / 6);
    if (quads == 0) return;

    _attributeValues.clear();
    for (std::uint32_t i = 0; i < st.attributeCount; ++i) {
        // The cast relies on beginShaderFill having admitted only FLOAT attributes. Values are
        // read at each draw, so they may change between two drawQuads calls under one fill.
        const auto* p = static_cast<const ShaderParameter<double>*>(_gpu.attributeSlots[st.firstAttribute + i].parameter);
        _attributeValues.push_back(&p->value);
    }
    const std::size_t fpv = st.floatsPerVertex;
    const std::size_t start = _gpu.vertexData.size();
    // Grows for the case that no quad is skipped; the end of the method trims the rest. The write
    // pointer is taken afterwards because growing may move the storage, and commands keep offsets
    // for the same reason.
    _gpu.vertexData.resize(start + quads * 4 * fpv);
    float* out = _gpu.vertexData.data() + start;
    const double iw = 1.0 / st.textureWidth, ih = 1.0 / st.textureHeight;
    std::size_t written = 0;
    if (st.attributeCount == 0 && indices.empty() && !transforms.empty()) {
        // The common batch: placed quads with nothing but position and
        // texture coordinate per vertex.
        const double* rect = rects.data();
        const double* m = transforms.data();
#if defined(__SSE2__)
        // Two lanes at once: x with y, u with v. The same products and sums
        // in the same order as the scalar pass below, so the same floats.
        const __m128d texel = _mm_set_pd(ih, iw);
        const __m128d zero = _mm_setzero_pd();
        // Rect and transform advance in the loop header, so a skipped quad keeps them in step
        // while `out` stays put and the output has no gaps.
        for (std::size_t q = 0; q < quads; ++q, rect += 4, m += 6) {
            const __m128d r = _mm_loadu_pd(rect);         // rx, ry
            const __m128d size = _mm_loadu_pd(rect + 2);  // rw, rh
            const __m128d ab = _mm_loadu_pd(m), cd = _mm_loadu_pd(m + 2), t = _mm_loadu_pd(m + 4);
            const __m128d across = _mm_mul_pd(ab, _mm_unpacklo_pd(size, size));  // a·rw, b·rw
            const __m128d down = _mm_mul_pd(cd, _mm_unpackhi_pd(size, size));    // c·rh, d·rh
            const __m128d p1 = _mm_add_pd(across, t), p2 = _mm_add_pd(down, t);
            // Rect (0, 0, 32, 16) under (2, 0, 0, 2, 100, 50) gives across (64, 0) and down (0,
            // 32), so the corners are (100, 50), (164, 50), (100, 82) and (164, 82). On a 64 by 64
            // bitmap u1 is 0.5 and v1 is 0.25.
            const __m128d p3 = _mm_add_pd(_mm_add_pd(across, down), t);
            // x − x is 0 for every finite x and NaN otherwise.
            __m128d probe = _mm_add_pd(_mm_sub_pd(r, r), _mm_sub_pd(t, t));
            probe = _mm_add_pd(probe, _mm_add_pd(_mm_sub_pd(p1, p1), _mm_sub_pd(p2, p2)));
            probe = _mm_add_pd(probe, _mm_sub_pd(p3, p3));
            // This comparison is true for NaN, so one bad lane is enough to skip the quad.
            if (_mm_movemask_pd(_mm_cmpneq_pd(probe, zero)) != 0) continue;
            const __m128 uv0 = _mm_cvtpd_ps(_mm_mul_pd(r, texel));                    // u0, v0
            const __m128 uv1 = _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(r, size), texel));  // u1, v1
            const __m128 uv = _mm_movelh_ps(uv0, uv1);  // u0 v0 u1 v1
            const __m128 uv10 = _mm_shuffle_ps(uv, uv, _MM_SHUFFLE(0, 0, 1, 2));  // u1 v0
            const __m128 uv01 = _mm_shuffle_ps(uv, uv, _MM_SHUFFLE(0, 0, 3, 0));  // u0 v1
            const __m128 uv11 = _mm_shuffle_ps(uv, uv, _MM_SHUFFLE(0, 0, 3, 2));  // u1 v1
            // The conversion leaves x, y in the low half and the move puts u, v above them, making
            // one 4-float vertex. With no attributes the stride is 4, hence 16 floats per quad.
            _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(t), uv));
            _mm_storeu_ps(out + 4, _mm_movelh_ps(_mm_cvtpd_ps(p1), uv10));
            _mm_storeu_ps(out + 8, _mm_movelh_ps(_mm_cvtpd_ps(p2), uv01));
            _mm_storeu_ps(out + 12, _mm_movelh_ps(_mm_cvtpd_ps(p3), uv11));
            out += 16;
            ++written;
        }
#else
        for (std::size_t q = 0; q < quads; ++q, rect += 4, m += 6) {
            const double rx = rect[0], ry = rect[1], rw = rect[2], rh = rect[3];
            const double a = m[0], b = m[1], c = m[2], d = m[3], tx = m[4], ty = m[5];
            const double px[4] = {tx, a * rw + tx, c * rh + tx, a * rw + c * rh + tx};
            const double py[4] = {ty, b * rw + ty, d * rh + ty, b * rw + d * rh + ty};
            // x − x is 0 for every finite x and NaN otherwise.
            double probe = (rx - rx) + (ry - ry);
            for (int k = 0; k < 4; ++k) probe += (px[k] - px[k]) + (py[k] - py[k]);
            // NaN compares unequal to 0, so one non-finite corner or rect position rejects the
            // quad.
            if (probe != 0) continue;
            const float u0 = static_cast<float>(rx * iw), u1 = static_cast<float>((rx + rw) * iw);
            const float v0 = static_cast<float>(ry * ih), v1 = static_cast<float>((ry + rh) * ih);
            const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
            for (int k = 0; k < 4; ++k) {
                out[4 * k] = static_cast<float>(px[k]);
                out[4 * k + 1] = static_cast<float>(py[k]);
                out[4 * k + 2] = us[k];
                out[4 * k + 3] = vs[k];
            }
            out += 16;
            ++written;
        }
#endif
        // The batch is done, so the general pass below must find nothing left.
        quads = 0;
    }
    for (std::size_t q = 0; q < quads; ++q) {
        std::size_t r = q;
        if (!indices.empty()) {
            // The sign is tested before the cast, which would turn a negative index into a huge
            // one.
            if (indices[q] < 0 || static_cast<std::size_t>(indices[q]) >= rectCount) continue;
            r = static_cast<std::size_t>(indices[q]);
        }
        const double rx = rects[4 * r], ry = rects[4 * r + 1], rw = rects[4 * r + 2], rh = rects[4 * r + 3];
        double a = 1, b = 0, c = 0, d = 1, tx = rx, ty = ry;
        if (!transforms.empty()) {
            // Transforms follow the quad's place in the call, not its rect: entry 2 uses numbers
            // 12 to 17 whichever rect it names.
            const double* m = transforms.data() + 6 * q;
            a = m[0], b = m[1], c = m[2], d = m[3], tx = m[4], ty = m[5];
        }
        const double cx[4] = {0, rw, 0, rw}, cy[4] = {0, 0, rh, rh};
        double px[4], py[4];
        // Under a transform the rect's position enters only the texture coordinates, so the corner
        // test alone would miss a bad one.
        bool finite = std::isfinite(rx) && std::isfinite(ry);
        for (int k = 0; k < 4; ++k) {
            px[k] = a * cx[k] + c * cy[k] + tx;
            py[k] = b * cx[k] + d * cy[k] + ty;
            finite = finite && std::isfinite(px[k]) && std::isfinite(py[k]);
        }
        if (!finite) continue;
        for (int k = 0; k < 4; ++k) {
            out[0] = static_cast<float>(px[k]);
            out[1] = static_cast<float>(py[k]);
            out[2] = static_cast<float>((rx + cx[k]) * iw);
            out[3] = static_cast<float>((ry + cy[k]) * ih);
            // Counted from the quad's place in the call, so a skipped quad still uses up its four
            // vertices of attribute values and later quads keep their own.
            const std::size_t vertex = 4 * q + static_cast<std::size_t>(k);
            for (std::uint32_t s = 0; s < st.attributeCount; ++s) {
                const AttributeSlot& slot = _gpu.attributeSlots[st.firstAttribute + s];
                const std::vector<double>& v = *_attributeValues[s];
                for (std::uint32_t j = 0; j < slot.components; ++j) {
                    const std::size_t idx = vertex * slot.components + j;
                    // Values missing at the end read as 0, 0, 0, 1. For a vec4, vertex 2 reads
                    // entries 8 to 11.
                    out[slot.offset + j] = idx < v.size() ? static_cast<float>(v[idx]) : (j == 3 ? 1.0f : 0.0f);
                }
            }
            out += fpv;
        }
        ++written;
    }
    // Cuts off the room reserved for skipped quads, whose floats were never written. If all were
    // skipped, the stream is back at its old length and no command is added.
    _gpu.vertexData.resize(start + written * 4 * fpv);
    if (written == 0) return;
    GpuCommand& cmd = _gpu.commands.emplace_back();
    cmd.kind = GpuKind::QUADS;
    cmd.anchor = _commands.size();
    cmd.state = _shaderState;
    cmd.firstFloat = start;
    cmd.vertexCount = written * 4;
}

void Graphics::drawTriangles(std::span<const double> vertices, std::span<const int> indices,
                             std::span<const double> uvtData, TriangleCulling) {
    if (_gpuFill != GpuFill::BITMAP || !_fillBitmap) return;
    const std::size_t n = vertices.size() / 2;
    if (n == 0) return;
    // With 4 vertices, 12 numbers mean u, v, t and other lengths are read as u, v pairs. The t
    // value is passed over, and missing coordinates become 0.
    const std::size_t uvStride = uvtData.size() == 3 * n ? 3 : 2;
    const std::size_t start = _gpu.vertexData.size();
    const std::size_t firstIndex = _gpu.indexData.size();
    _gpu.vertexData.resize(start + n * 4);
    float* out = _gpu.vertexData.data() + start;
    for (std::size_t v = 0; v < n; ++v) {
        const std::size_t ui = v * uvStride;
        out[4 * v] = static_cast<float>(vertices[2 * v]);
        out[4 * v + 1] = static_cast<float>(vertices[2 * v + 1]);
        out[4 * v + 2] = ui < uvtData.size() ? static_cast<float>(uvtData[ui]) : 0.0f;
        out[4 * v + 3] = ui + 1 < uvtData.size() ? static_cast<float>(uvtData[ui + 1]) : 0.0f;
    }
    // Tests the stored floats, not the caller's doubles, so it judges the numbers GL would get.
    // The range test comes first because it protects the read.
    auto usable = [&](long long i) {
        if (i < 0 || static_cast<std::size_t>(i) >= n) return false;
        const float* p = out + 4 * i;
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3]);
    };
    const std::size_t triangles = indices.empty() ? n / 3 : indices.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        long long i0 = 3 * t, i1 = 3 * t + 1, i2 = 3 * t + 2;
        if (!indices.empty()) i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        if (!usable(i0) || !usable(i1) || !usable(i2)) continue;
        // Indices count from this call's first vertex, not from the start of the stream;
        // firstFloat supplies the base.
        _gpu.indexData.push_back(static_cast<std::uint32_t>(i0));
        _gpu.indexData.push_back(static_cast<std::uint32_t>(i1));
        _gpu.indexData.push_back(static_cast<std::uint32_t>(i2));
    }
    const std::size_t count = _gpu.indexData.size() - firstIndex;
    // No index was added, so giving back the vertices undoes the whole call.
    if (count == 0) {
        _gpu.vertexData.resize(start);
        return;
    }
    // No triangle names a non-finite vertex any more, but its numbers would
    // still travel to GL with the others.
    for (std::size_t i = 0; i < n * 4; ++i)
        if (!std::isfinite(out[i])) out[i] = 0.0f;
    GpuCommand& cmd = _gpu.commands.emplace_back();
    cmd.kind = GpuKind::TRIANGLES;
    cmd.anchor = _commands.size();
    // The command takes its own reference and flags, so a later fill does not change triangles
    // already recorded.
    cmd.bitmap = _fillBitmap;
    cmd.repeat = _fillRepeat;
    cmd.smooth = _fillSmooth;
    cmd.firstFloat = start;
    cmd.vertexCount = n;
    cmd.firstIndex = firstIndex;
    cmd.indexCount = count;
}

}  // namespace platform
