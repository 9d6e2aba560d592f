#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace chipsdk {

// A string that one thread may replace while others read it, such as a control's log tag, which changes when
// its device comes back under another handle. Every read hands out a copy taken under a small lock of its own,
// so a reader never sees a string half replaced and never needs its owner's lock. It reads like a std::string
// in concatenations and where a std::string is expected.
//
// Threads: any; the lock is a leaf, never held while calling out.
class GuardedString {
public:
    GuardedString() = default;
    explicit GuardedString(std::string text) : mText(std::move(text)) {}
    GuardedString(const GuardedString&) = delete;
    GuardedString& operator=(const GuardedString&) = delete;

    GuardedString& operator=(std::string text)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mText.swap(text);
        return *this;
    }

    std::string get() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mText;
    }

    operator std::string() const { return get(); }

    friend std::string operator+(const GuardedString& left, const std::string& right) { return left.get() + right; }
    friend std::string operator+(const GuardedString& left, const char* right) { return left.get() + right; }
    friend std::string operator+(const std::string& left, const GuardedString& right) { return left + right.get(); }
    friend std::string operator+(const char* left, const GuardedString& right) { return left + right.get(); }

private:
    mutable std::mutex mLock;
    std::string mText;
};

} // namespace chipsdk
