#pragma once

#include <utility>

namespace pexon {

// Runs its function once when it goes out of scope, unless it was disarmed first. The burn uses
// it so that its closing steps run on every way out.
template <typename Function>
class scope_exit {
public:
    explicit scope_exit(Function function) : function_(std::move(function)) {}
    ~scope_exit()
    {
        if (armed_) function_();
    }
    scope_exit(const scope_exit&) = delete;
    scope_exit& operator=(const scope_exit&) = delete;

    void release() { armed_ = false; }

private:
    Function function_;
    bool armed_ = true;
};

} // namespace pexon
