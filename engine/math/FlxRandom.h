#pragma once
// The engine's reproducible random generator: Park-Miller minimal standard
// (multiplier 48271, modulus 2^31 - 1). Every operation takes a fixed,
// documented number of generator steps, so the same seed and the same calls
// replay the same results. `int`, `float` and `bool` are reserved words in
// C++, so those draws are int_, float_ and bool_.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/util/FlxColor.h"

namespace flx {

class FlxRandom {
public:
    static constexpr double MULTIPLIER = 48271.0;
    static constexpr int MODULUS = 2147483647;
    // Consecutive rejected draws after which float_ gives up on its excludes.
    static constexpr int MAX_REJECTED_FLOAT_DRAWS = 10000;

    // The slice of weights getObject used last (shared by all instances).
    static std::vector<double> _arrayFloatHelper;

    // Without a seed, one comes from the system's random source.
    FlxRandom();
    explicit FlxRandom(int seed);

    int get_initialSeed() const { return _initialSeed; }
    // Bounds the seed to 1..2147483646 and restarts the sequence from it.
    int set_initialSeed(int seed);
    int get_currentSeed() const { return static_cast<int>(_internalSeed); }
    // Continues from the given (bounded) state; initialSeed is kept.
    int set_currentSeed(int seed);
    int resetInitialSeed();
    static int rangeBound(int value);

    // One step; returns the new state.
    double generate() {
        _internalSeed = static_cast<uint32_t>(static_cast<uint64_t>(_internalSeed) * 48271u % 2147483647u);
        return _internalSeed;
    }

    // min..max inclusive (either order). Throws FlxException, taking no
    // step, when `excludes` leaves no value of the range.
    int int_(int min = 0, int max = 2147483647, const std::vector<int>* excludes = nullptr);
    // min..max (either order). Throws FlxException when `excludes` rejects
    // MAX_REJECTED_FLOAT_DRAWS draws in a row, or holds min when min == max.
    double float_(double min = 0, double max = 1, const std::vector<double>* excludes = nullptr);
    bool bool_(double chance = 50);
    int sign(double chance = 50);
    double floatNormal(double mean = 0, double stdDev = 1);
    int weightedPick(const std::vector<double>& weights);

    // A random element of objects[startIndex..endIndex], or null for an
    // empty list or a pick past its end.
    template <class T>
    T* getObject(std::vector<T>& objects, const std::vector<double>* weights = nullptr, int startIndex = 0,
                 std::optional<int> endIndex = std::nullopt) {
        std::optional<std::size_t> at = pickIndex(objects.size(), weights, startIndex, endIndex);
        return at ? &objects[*at] : nullptr;
    }
    template <class T>
    const T* getObject(const std::vector<T>& objects, const std::vector<double>* weights = nullptr,
                       int startIndex = 0, std::optional<int> endIndex = std::nullopt) {
        std::optional<std::size_t> at = pickIndex(objects.size(), weights, startIndex, endIndex);
        return at ? &objects[*at] : nullptr;
    }

    // Channels drawn in the order red, green, blue, alpha; a given alpha is
    // used as it is, and greyScale copies red into green and blue.
    FlxColor color(std::optional<FlxColor> min = std::nullopt, std::optional<FlxColor> max = std::nullopt,
                   std::optional<int> alpha = std::nullopt, bool greyScale = false);

private:
    int _initialSeed = 1;
    bool _hasFloatNormalSpare = false;
    double _floatNormalRand1 = 0;
    double _floatNormalRand2 = 0;
    double _twoPI = 0;
    double _floatNormalRho = 0;
    uint32_t _internalSeed = 1;

    double unit() { return generate() / MODULUS; }
    std::optional<std::size_t> pickIndex(std::size_t count, const std::vector<double>* weights, int startIndex,
                                         std::optional<int> endIndex);
};

}  // namespace flx
