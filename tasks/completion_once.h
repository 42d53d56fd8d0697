// A callback that runs at most once, as Chromium's OnceCallback: running it consumes it, so a
// second report of the same outcome reaches nobody. It may own what it needs (a callable that
// can only be moved, another completion among them). Not thread-safe: it lives and runs on the
// thread of whoever holds it.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

template <typename... Args> class CompletionOnce {
public:
    CompletionOnce() = default;
    template <typename F,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, CompletionOnce> &&
                                          std::is_invocable_v<std::decay_t<F>&, Args...>>>
    CompletionOnce(F&& function)
        : run(std::make_unique<Callable<std::decay_t<F>>>(std::forward<F>(function)))
    {
    }
    CompletionOnce(CompletionOnce&&) noexcept = default;
    CompletionOnce& operator=(CompletionOnce&&) noexcept = default;

    // False once it has run, and when it was never given a function.
    explicit operator bool() const { return run != nullptr; }

    // Runs the function, which is let go of first: it may destroy what holds this.
    void Run(Args... args)
    {
        std::unique_ptr<Runnable> once = std::move(run);
        if (once)
            once->Run(std::forward<Args>(args)...);
    }

private:
    struct Runnable {
        virtual ~Runnable() = default;
        virtual void Run(Args... args) = 0;
    };
    template <typename F> struct Callable : Runnable {
        explicit Callable(F&& f) : function(std::move(f)) {}
        explicit Callable(const F& f) : function(f) {}
        void Run(Args... args) override { function(std::forward<Args>(args)...); }
        F function;
    };

    std::unique_ptr<Runnable> run;
};
