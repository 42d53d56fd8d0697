// Evaluates arithmetic expressions over complex numbers, such as "(OwnerWidth - Width)/2".
// Variables are read and written through two virtual operations so that a derived class can bind
// names to live values. Error texts are the system's Chinese (GBK) messages.
#pragma once

#include <complex>
#include <cstddef>
#include <map>
#include <string>

namespace RenderEngine {

using Complex = std::complex<double>;

class Calculator {
public:
    Calculator() = default;

    // Brackets (of functions too) nest at most this deep; every level is one step of the
    // reader's recursion, and a skin's expressions never need more than a few.
    static constexpr int kMaxNesting = 100;

    // Stores value under name. An override may refuse, with its message in error.
    virtual bool SetVariable(const std::string& name, const Complex& value, std::string& error);

    // Finds the longest variable name that is a prefix of text (length bytes), sets value and
    // returns the name's length; 0 when none matches. The byte after the match is not examined.
    virtual size_t MatchVariable(const char* text, size_t length, Complex& value);

    virtual ~Calculator() = default;

    // True with value set on success; false with ErrorText() set and value untouched on failure.
    // "name=expression" evaluates the expression and assigns it to the variable.
    bool Evaluate(const char* text, Complex& value);

    const std::string& ErrorText() const { return errorText_; }

private:
    std::string errorText_;
    std::map<std::string, Complex> variables_;
};

} // namespace RenderEngine
