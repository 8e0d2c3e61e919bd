#pragma once

#include "io/refusaltext.h"

#include <cassert>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// How every reader and parser of the core says how it went: a Result<T>
// holds either what was read or the Refusal that says why the input was
// refused. A reader that fills a model it is given returns a Status
// (Result<void>) and leaves the model untouched when it refuses. Nothing is
// thrown across a reader's interface.
//
// A refusal is said in the language asked (io/refusaltext.h): it holds its
// kind and what fills it, not a text, and a refusal passed up through a
// reader that knows where in the input it was is placed there ("line 4",
// "segment 2, field 3") before its own words. reason() is its English, for
// the tool and the logs; text() says it in either language.

class Refusal {
public:
    Refusal(Refused kind, std::vector<std::string> args = {}, std::error_code system = {})
    {
        m_clauses.push_back({kind, std::move(args), system});
        m_english = text(Language::English);
    }
    // The same refusal, said to be where `kind` and its words name.
    Refusal placed(Refused kind, std::vector<std::string> args = {}) const
    {
        Refusal wider = *this;
        wider.m_clauses.insert(wider.m_clauses.begin(), {kind, std::move(args), {}});
        wider.m_english = wider.text(Language::English);
        return wider;
    }

    // What is wrong, without where.
    Refused kind() const { return m_clauses.back().kind; }
    // The words that fill the kind; empty for a kind without.
    const std::vector<std::string>& args() const { return m_clauses.back().args; }

    // Where first, then what is wrong, in the language asked.
    std::string text(Language language) const
    {
        std::string said;
        const Clause* where = nullptr;
        for (const Clause& clause : m_clauses) {
            if (where)
                said += RefusalJoint(language, where->kind);
            said += RefusedText(clause.kind, clause.args.data(), clause.args.size(), clause.system, language);
            where = &clause;
        }
        return said;
    }
    const std::string& reason() const { return m_english; }

private:
    struct Clause {
        Refused kind;
        std::vector<std::string> args;
        std::error_code system;
    };
    std::vector<Clause> m_clauses;
    std::string m_english;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Refusal refusal) : m_refusal(std::move(refusal)) {}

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

    // Only when refused.
    const Refusal& refusal() const
    {
        assert(!ok());
        return *m_refusal;
    }
    // Why the input was refused, in English; empty when ok.
    const std::string& reason() const { return m_refusal ? m_refusal->reason() : kOk; }

private:
    static inline const std::string kOk;
    std::optional<T> m_value;
    std::optional<Refusal> m_refusal;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default; // done
    Result(Refusal refusal) : m_refusal(std::move(refusal)) {}

    bool ok() const { return !m_refusal; }
    explicit operator bool() const { return ok(); }
    // Only when refused.
    const Refusal& refusal() const
    {
        assert(!ok());
        return *m_refusal;
    }
    const std::string& reason() const { return m_refusal ? m_refusal->reason() : kOk; }

private:
    static inline const std::string kOk;
    std::optional<Refusal> m_refusal;
};

using Status = Result<void>;
