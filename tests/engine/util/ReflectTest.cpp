/*
 * Covers three small utilities: a table that reads and writes a struct's properties by name, a
 * reference-counted pointer, and number formatting.
 */
#include <gtest/gtest.h>

#include "engine/util/NumberText.h"
#include "engine/util/Ref.h"
#include "engine/util/Reflect.h"

namespace flx {
namespace {

struct Sample {
    double x = 0;
    int count = 0;
    bool _inPool = false;
    double scale_ = 1;
    double getScale() const { return scale_; }
    // Doubling makes the setter visible: writing 3.0 by name must leave 6.0, which a direct store
    // into the field would not.
    void setScale(double v) { scale_ = v * 2; }

    // Built on the first call and shared by every `Sample`; the object is passed to each `get` and
    // `set`.
    static const PropertyTable& propertyTable() {
        static const PropertyTable t("Sample", nullptr,
                                     {field<&Sample::x>("x"), field<&Sample::count>("count"),
                                      field<&Sample::_inPool>("_inPool", Access::ReadOnly),
                                      accessor<&Sample::getScale, &Sample::setScale>("scale")});
        return t;
    }
};

TEST(Reflect, ReadsAndWritesByNameAndGuardsReadOnly) {
    Sample s;
    const PropertyTable& t = Sample::propertyTable();
    t.set(&s, "x", 2.5);
    t.set(&s, "count", 7.9);  // integers truncate toward zero
    t.set(&s, "scale", 3.0);
    EXPECT_EQ(s.x, 2.5);
    EXPECT_EQ(s.count, 7);
    EXPECT_EQ(s.scale_, 6.0);
    EXPECT_EQ(std::get<double>(t.get(&s, "scale")), 6.0);
    EXPECT_EQ(t.find("count")->type, PropType::Int);
    EXPECT_FALSE(std::get<bool>(t.get(&s, "_inPool")));
    EXPECT_THROW(t.set(&s, "_inPool", true), FlxException);
    EXPECT_THROW(t.set(&s, "missing", 1.0), FlxException);
    EXPECT_FALSE(s._inPool);
}

struct Counted : RefCounted {
    // Shared by all instances, so a test must bring it back to zero.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

TEST(Ref, LastReferenceFreesTheObject) {
    {
        Ref<Counted> a = make<Counted>();
        // The second reference is through the base type, so the final release needs the virtual
        // destructor to lower `alive`.
        Ref<RefCounted> b = a;
        EXPECT_EQ(a->refCount(), 2u);
        a = nullptr;
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(NumberText, FifteenSignificantDigits) {
    struct Row {
        double in;
        // 0.1 + 0.2 is really 0.30000000000000004; fifteen digits round that away. Negative zero
        // loses its sign.
        const char* out;
    } rows[] = {{3, "3"}, {0.1 + 0.2, "0.3"}, {1e21, "1e+21"}, {-0.0, "0"}, {1.0 / 3, "0.333333333333333"}};
    for (const Row& r : rows) EXPECT_EQ(numberToText(r.in), r.out) << r.in;
}

}  // namespace
}  // namespace flx
