#pragma once
// Comparison functions for sorted lists (notes by time, sprites by y).
// They decide ties as 0 and nothing more; stability is the sort's business.
namespace flx {

struct FlxSort {
    FlxSort() = delete;

    static constexpr int ASCENDING = -1;
    static constexpr int DESCENDING = 1;

    // a < b gives `order`, a > b its negation, anything else (equal, NaN) 0.
    static constexpr int byValues(int order, double a, double b) {
        if (a < b) return order;
        if (a > b) return -order;
        return 0;
    }

    // byValues on the objects' y; takes objects or anything that points to one.
    template <class T>
    static int byY(int order, const T& a, const T& b) {
        if constexpr (requires { a->y; })
            return byValues(order, a->y, b->y);
        else
            return byValues(order, a.y, b.y);
    }
};

}  // namespace flx
