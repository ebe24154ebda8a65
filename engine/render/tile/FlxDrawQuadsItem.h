#pragma once
// A quad batch: one textured quad per drawn frame, all drawn by one shader
// fill and one quad call on the camera's canvas. The arrays are emptied on
// reset, never shrunk, so the next frame's quads reuse their storage; the
// colour arrays exist only once a coloured batch needed them.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/tile/FlxDrawBaseItem.h"

namespace flx {

class FlxGraphicsShader;

// A batch's run of doubles. An append makes room with one check and hands
// back where to write (a vector checks on every push_back, and its resize
// zeroes what is about to be written); emptying keeps the storage.
class QuadValues {
public:
    QuadValues() = default;
    QuadValues(QuadValues&&) noexcept = default;
    QuadValues& operator=(QuadValues&&) noexcept = default;

    std::size_t size() const { return _size; }
    std::size_t capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }
    const double* data() const { return _data.get(); }
    const double* begin() const { return _data.get(); }
    const double* end() const { return _data.get() + _size; }
    double operator[](std::size_t i) const { return _data[i]; }
    operator std::span<const double>() const { return {_data.get(), _size}; }

    void clear() { _size = 0; }
    // Storage for at least `values` in all.
    void reserve(std::size_t values) {
        if (values <= _capacity) return;
        auto grown = std::make_unique_for_overwrite<double[]>(values);
        std::copy(begin(), end(), grown.get());
        _data = std::move(grown);
        _capacity = values;
    }
    // `count` more values, to be written through the pointer.
    double* append(std::size_t count) {
        if (_size + count > _capacity) reserve(std::max(_size + count, _capacity * 2));
        double* at = _data.get() + _size;
        _size += count;
        return at;
    }
    void append(std::size_t count, double value) { std::fill_n(append(count), count, value); }

private:
    std::unique_ptr<double[]> _data;
    std::size_t _size = 0;
    std::size_t _capacity = 0;
};

class FlxDrawQuadsItem : public FlxDrawBaseItem {
public:
    FlxDrawQuadsItem();

    // The request's own shader; null draws with the graphic's.
    Ref<FlxGraphicsShader> shader;
    // x, y, width, height of each quad's source rectangle, in bitmap pixels.
    QuadValues rects;
    // a, b, c, d, tx, ty of the matrix placing each quad on the canvas.
    QuadValues transforms;
    // One alpha factor per vertex; empty while every quad so far is opaque
    // (a first translucent quad fills in the 1s before it).
    QuadValues alphas;
    // Per vertex: red, green, blue multiplier and a 1 (alpha rides in
    // `alphas`); absent until a coloured batch needs them.
    std::optional<std::vector<double>> colorMultipliers;
    // Per vertex: red, green, blue, alpha offsets in 0..255 units.
    std::optional<std::vector<double>> colorOffsets;

    void reset() override;
    void dispose() override;
    void render(FlxCamera& camera) override;
    void addQuad(const FlxFrame& frame, const FlxMatrix& matrix,
                 const platform::ColorTransform* transform = nullptr) override;

    int quadCount() const { return static_cast<int>(rects.size() / 4); }
    // The alpha factor of a vertex (4 per quad, in order).
    double vertexAlpha(std::size_t vertex) const { return _allOpaque ? 1.0 : alphas[vertex]; }

private:
    // Every quad added since the last reset has alpha 1 (kept by addQuad, so
    // the render need not scan `alphas`).
    bool _allOpaque = true;
};

}  // namespace flx
