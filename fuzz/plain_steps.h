// Plain, slow forms of the library's steps that several fuzzers' references share, written
// from the rules rather than from the routines, and the check every fuzzer reports through.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/cp932.h"
#include "core/errors.h"
#include "core/text.h"

namespace fuzzing {

// A routine's outcome: its result, or the number of the error it raised.
template <typename T> struct Outcome {
    T value{};
    int error = 0;
    bool operator==(const Outcome&) const = default;
};

template <typename T, typename F> Outcome<T> Run(F&& f) {
    Outcome<T> o;
    try {
        o.value = f();
    } catch (const core::RuntimeError& e) {
        o.error = e.Number();
    }
    return o;
}

inline std::string Shown(const core::Text& t) {
    std::string out;
    for (const char16_t c : t) {
        if (c < 0x20) {
            out += "<" + std::to_string(c) + ">";
        } else {
            out += core::ToUtf8(core::Text(1, c));
        }
    }
    return out;
}
template <typename T> std::string Shown(const T& v) {
    return std::to_string(v);
}

// Stops the run when the routine and its reference disagree, showing both.
template <typename T> void Agree(const Outcome<T>& routine, const Outcome<T>& reference) {
    if (!(routine == reference)) {
        std::fprintf(stderr, "routine: error %d, [%s]\nreference: error %d, [%s]\n", routine.error,
                     Shown(routine.value).c_str(), reference.error, Shown(reference.value).c_str());
        std::abort();
    }
}

// Every character of `text` that is not in `chars`, in order.
inline core::Text PlainErase(const core::Text& text, const core::Text& chars) {
    core::Text out;
    for (const char16_t c : text) {
        if (chars.find(c) == core::Text::npos) {
            out += c;
        }
    }
    return out;
}

// The overwrite-and-rescan rule: each window of the old text's length that matches (or, reversed,
// differs) is overwritten in place by the new text and two NULs, cut to the window and to the
// end; later windows see what was written; the NULs go at the end.
inline core::Text PlainRePlase(const core::Text& target, const core::Text& oldText,
                               const core::Text& newText, bool reversed) {
    core::Text w = target;
    const size_t n = oldText.size();
    const size_t length = w.size();
    const core::Text replacement = newText + core::Text(2, u'\0');
    for (size_t i = 0; i < length; ++i) {
        const core::Text window = w.substr(i, n);
        const bool hit = reversed ? window != oldText : window == oldText;
        if (!hit) {
            continue;
        }
        size_t count = n;
        if (replacement.size() < count) {
            count = replacement.size();
        }
        if (length - i < count) {
            count = length - i;
        }
        for (size_t k = 0; k < count; ++k) {
            w[i + k] = replacement[k];
        }
    }
    return PlainErase(w, core::Text(1, u'\0'));
}

// A character's width in code page 932 bytes, from converting it alone.
inline int PlainWidth(char16_t c) {
    return core::cp932::Encode(core::Text(1, c)).size() == 2 ? 2 : 1;
}

} // namespace fuzzing
