#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RefCounted.h"

namespace {

// A counted class whose own vocabulary has a release() and a retain() (as a
// digital input does: release() is the key going up). References must use
// the count, never these.
class Control : public platform::RefCounted {
public:
    explicit Control(std::vector<std::string>* log_) : log(log_) {}
    ~Control() override { log->push_back("freed"); }
    void release() { log->push_back("control.release"); }
    void retain() { log->push_back("control.retain"); }
    std::vector<std::string>* log;
};

TEST(RefCounted, ReferencesUseTheCountNotSameNamedMethods) {
    std::vector<std::string> log;
    {
        platform::Ref<Control> a(new Control(&log));
        platform::Ref<Control> b = a;  // copy
        platform::Ref<platform::RefCounted> base = a;  // converted
        EXPECT_EQ(a->refCount(), 3u);
        b = nullptr;
        base.reset();
        EXPECT_EQ(a->refCount(), 1u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"freed"}));
}

}  // namespace
