#pragma once
// Spare vector buffers of one element type, for tween kinds whose storage
// lives in vectors (the paths): a tween's memory comes from its kind's free
// list, and its vectors' buffers from here, so replacing a path every frame
// allocates nothing once the spares have grown. Main thread only.
#include <utility>
#include <vector>

namespace flx {

template <class T>
class VectorRecycler {
public:
    // An empty vector, with a spare buffer when there is one.
    static std::vector<T> take() {
        std::vector<std::vector<T>>& b = bin();
        if (b.empty()) return {};
        std::vector<T> v = std::move(b.back());
        b.pop_back();
        v.clear();
        return v;
    }
    // Keeps the vector's buffer for a later take(); the vector is left empty.
    static void give(std::vector<T>& v) {
        if (v.capacity() == 0) return;
        v.clear();
        bin().push_back(std::move(v));
        v = std::vector<T>();
    }

private:
    static std::vector<std::vector<T>>& bin() {
        static std::vector<std::vector<T>> spares;
        return spares;
    }
};

}  // namespace flx
