#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

// How every reader and parser of the core says how it went: a Result<T>
// holds either what was read or the reason the input was refused, in plain
// English, ready for a message. A reader that fills a model it is given
// returns a Status (Result<void>) and leaves the model untouched when it
// refuses. Nothing is thrown across a reader's interface.
//
// A refusal always has a reason: one built from an empty text gives
// kNoReason, so that an empty reason never passes for success.

inline constexpr const char* kNoReason = "refused for no reason given";

class Refusal {
public:
    explicit Refusal(std::string reason)
        : m_reason(reason.empty() ? std::string(kNoReason) : std::move(reason))
    {
    }
    const std::string& reason() const& { return m_reason; }
    std::string&& reason() && { return std::move(m_reason); }

private:
    std::string m_reason;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Refusal refusal) : m_reason(std::move(refusal).reason()) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok.
    const T& value() const&
    {
        assert(ok());
        return *m_value;
    }
    T& value() &
    {
        assert(ok());
        return *m_value;
    }
    T&& value() &&
    {
        assert(ok());
        return std::move(*m_value);
    }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    template <typename U>
    T value_or(U&& fallback) const&
    {
        return ok() ? *m_value : static_cast<T>(std::forward<U>(fallback));
    }

    // Why the input was refused; empty when ok.
    const std::string& reason() const { return m_reason; }

private:
    std::optional<T> m_value;
    std::string m_reason;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default; // done
    Result(Refusal refusal) : m_reason(std::move(refusal).reason()) {}

    bool ok() const { return m_reason.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};

using Status = Result<void>;
