#pragma once
// Where the GL context lives when it is not the caller's: the application
// keeps it on a drawing thread of its own for the whole run, which draws the
// frames the renderer recorded while the main thread goes on. Whatever else
// needs the context (a new texture's first image, a program to compile, a
// read of pixels) runs there too, through run(), which waits for it.
#include <type_traits>
#include <utility>

namespace platform::gl {

class ContextOwner {
public:
    virtual ~ContextOwner() = default;
    // Runs job(data) with the context current and returns when it has,
    // after any frame handed over before it. An exception it throws is
    // thrown here. Called from the thread that holds the context, it runs
    // the job at once.
    virtual void run(void (*job)(void*), void* data) = 0;
    // Returns once every frame handed over so far has been drawn.
    virtual void wait() = 0;
};

// Runs `f` where the context is: at once without an owner.
template <class F>
void withContext(ContextOwner* owner, F&& f) {
    if (!owner) {
        f();
        return;
    }
    using Fn = std::remove_reference_t<F>;
    owner->run([](void* p) { (*static_cast<Fn*>(p))(); }, const_cast<void*>(static_cast<const void*>(&f)));
}

}  // namespace platform::gl
