// A generator on std::experimental coroutines; prints the first ten Fibonacci
// numbers and exits 0 when their sum is right.
#include <cstdio>
#include <exception>
#include <experimental/coroutine>

namespace coro = std::experimental;

template <typename T>
class Generator {
public:
    struct promise_type {
        T current{};
        Generator get_return_object() {
            return Generator{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // Creating the generator runs none of the body; the first next() starts it, so a caller's
        // loop needs no special case for the first value.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, which done() in next() and destroy()
        // in the destructor both need.
        coro::suspend_always final_suspend() noexcept { return {}; }
        coro::suspend_always yield_value(T value) noexcept {
            current = value;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };

    explicit Generator(coro::coroutine_handle<promise_type> handle) : handle_(handle) {}
    // The source gives up its handle, so only one of the two destructors destroys the frame.
    Generator(Generator&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Generator(const Generator&) = delete;
    ~Generator() {
        if (handle_) handle_.destroy();
    }

    // Must not be called again once it has returned false, because resuming a finished coroutine
    // is undefined. value() belongs to the latest call that returned true.
    bool next() {
        handle_.resume();
        return !handle_.done();
    }
    T value() const { return handle_.promise().current; }

private:
    coro::coroutine_handle<promise_type> handle_;
};

static Generator<int> fibonacci(int count) {
    int a = 0;
    int b = 1;
    for (int i = 0; i < count; ++i) {
        co_yield a;
        const int next = a + b;
        a = b;
        b = next;
    }
}

int main() {
    auto numbers = fibonacci(10);
    int sum = 0;
    while (numbers.next()) {
        std::printf("%d ", numbers.value());
        sum += numbers.value();
    }
    std::printf("\ncoroutine generator sum %d\n", sum);
    // Ten values are yielded, 0 1 1 2 3 5 8 13 21 34, and they add up to 88.
    return sum == 88 ? 0 : 1;
}
