/*
 * Evaluates an expression by recursive descent over a copy of the text without white space.
 * Evaluate splits off an assignment at the first '=' and hands the rest to ExpressionReader, which
 * goes from sums to products to signed factors, and from there to numbers, function calls,
 * brackets and names. Names are looked up through the calculator's virtual MatchVariable, and
 * assignments go through its virtual SetVariable. Failures travel as CalculationError up to
 * Evaluate, which turns them into the error text and false.
 */
#include "render_engine/core/calculator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace RenderEngine {

namespace {

const char kEmptyExpression[] = "表达式为空";
const char kNameMustStartWithLetter[] = "变量名必须为以字母或下划线开头";
const char kNameCharacters[] = "变量名只能包含字母和数字以及下划线";
const char kReservedName[] = "变量名不能为保留名(e 或 PI 或 pi)";
const char kUnknownException[] = "未知的异常";
const char kDivisionByZero[] = "除数为０";
const char kComplexValue[] = "Error: Complex value";
const char kUnexpectedBefore[] = "此处不应当有［'";
const char kUnexpectedAfter[] = "'］，位置：";
const char kSymbolError[] = "符号错误";
const char kMissingParenthesis[] = "错误：缺少 ')'";
const char kMissingComma[] = "错误：缺少 ','";
const char kNestingTooDeep[] = "错误：括号嵌套过深";
const char kNegativeFactorial[] = "Factorial do not handle negative values";

// Thrown inside one evaluation and caught by Evaluate; it never leaves the calculator.
struct CalculationError {
    std::string text;
};

// Guards the operations that work on real numbers only. A negative zero imaginary part, as
// negating a real value leaves behind, compares equal to 0 and passes.
double RealPart(const Complex& value)
{
    if (value.imag() != 0)
        throw CalculationError{kComplexValue};
    return value.real();
}

// The argument is cut to a whole number first: 3.7 gives 3! = 6. For 0 and 1 the loop does not run
// and the result is 1. The sign is tested before the cut, so -0.5 is refused.
Complex Factorial(double x)
{
    if (x < 0)
        throw CalculationError{kNegativeFactorial};
    double n = std::trunc(x);
    double product = 1;
    // Past 170! the product is infinite; stopping there keeps huge arguments from spinning.
    for (double k = 2; k <= n && !std::isinf(product); ++k)
        product *= k;
    return product;
}

// max and min compare real parts; on equal values they give the second argument.
Complex Maximum(double a, double b)
{
    return a > b ? a : b;
}
Complex Minimum(double a, double b)
{
    return a < b ? a : b;
}

// Exactly one of the three pointers is set, and it must fit the arity, because Apply picks the
// call from it. complexOne receives the argument as it is; the other two get real parts, so a
// complex argument is an error for them.
struct Function {
    const char* name; // with its opening parenthesis
    int arity;
    Complex (*complexOne)(const Complex&);
    Complex (*realOne)(double);
    Complex (*realTwo)(double, double);
};

// ReadFactor takes the first entry whose name starts the text. As each name ends in its
// parenthesis, none is a prefix of another ("sin(" does not match "sinh("), and the order of
// entries does not matter.
const Function kFunctions[] = {
    {"abs(", 1, [](const Complex& z) { return Complex(std::abs(z)); }, nullptr, nullptr},
    {"norm(", 1, [](const Complex& z) { return Complex(std::norm(z)); }, nullptr, nullptr},
    {"re(", 1, [](const Complex& z) { return Complex(z.real()); }, nullptr, nullptr},
    {"im(", 1, [](const Complex& z) { return Complex(z.imag()); }, nullptr, nullptr},
    {"int(", 1, nullptr, [](double x) { return Complex(std::trunc(x)); }, nullptr},
    {"exp(", 1, nullptr, [](double x) { return Complex(std::exp(x)); }, nullptr},
    {"ln(", 1, nullptr, [](double x) { return Complex(std::log(x)); }, nullptr},
    {"log(", 1, nullptr, [](double x) { return Complex(std::log10(x)); }, nullptr},
    {"sqr(", 1, nullptr, [](double x) { return Complex(std::sqrt(x)); }, nullptr},
    {"sqrn(", 2, nullptr, nullptr, [](double x, double n) { return Complex(std::pow(x, 1 / n)); }},
    {"pow(", 2, nullptr, nullptr, [](double x, double y) { return Complex(std::pow(x, y)); }},
    {"sin(", 1, nullptr, [](double x) { return Complex(std::sin(x)); }, nullptr},
    {"cos(", 1, nullptr, [](double x) { return Complex(std::cos(x)); }, nullptr},
    {"tan(", 1, nullptr, [](double x) { return Complex(std::tan(x)); }, nullptr},
    {"sinh(", 1, nullptr, [](double x) { return Complex(std::sinh(x)); }, nullptr},
    {"cosh(", 1, nullptr, [](double x) { return Complex(std::cosh(x)); }, nullptr},
    {"tanh(", 1, nullptr, [](double x) { return Complex(std::tanh(x)); }, nullptr},
    {"asin(", 1, nullptr, [](double x) { return Complex(std::asin(x)); }, nullptr},
    {"acos(", 1, nullptr, [](double x) { return Complex(std::acos(x)); }, nullptr},
    {"atan(", 1, nullptr, [](double x) { return Complex(std::atan(x)); }, nullptr},
    {"max(", 2, nullptr, nullptr, Maximum},
    {"min(", 2, nullptr, nullptr, Minimum},
    {"!(", 1, nullptr, Factorial, nullptr},
};

// strchr also finds the string's closing zero byte, so that byte is excluded separately.
bool IsTerminatorByte(char c)
{
    return strchr("+-*/%,)", c) != nullptr && c != '\0';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    // Setting bit 0x20 turns an upper-case letter into lower case: 'B' becomes 'b' and gives 11.
    // The result has meaning only for characters that passed IsHexDigit.
    return (c | 0x20) - 'a' + 10;
}

constexpr size_t kNone = std::string::npos;

// Recursive descent over the blank-free text. A span is [begin, end); error positions count from
// the start of the sum being read.
class ExpressionReader {
public:
    ExpressionReader(Calculator& calculator, const std::string& text)
        : calculator_(calculator), text_(text), closing_(text.size(), kNone),
          comma_(text.size(), kNone)
    {
        PairBrackets();
    }

    // '+' and '-' bind weaker than '*', '/' and '%': a sum is a list of products, and each
    // product after the first begins at its own sign. The products are added from the right,
    // a + (b + (c + ...)), as the grammar nests them.
    Complex ReadSum(size_t begin, size_t end)
    {
        std::vector<Complex> products;
        size_t pos = begin;
        // The body runs at least once, so an empty span, as in "()", reaches ReadSymbol and its
        // symbol error, and products is never empty below.
        do {
            products.push_back(ReadProduct(pos, end));
        } while (pos < end);
        Complex sum = products.back();
        for (size_t i = products.size() - 1; i-- > 0;)
            sum = products[i] + sum;
        return sum;
    }

private:
    // One pass over the text finds, for every '(', its ')' and the first ',' directly inside it,
    // so that no level of the descent scans its span again.
    void PairBrackets()
    {
        std::vector<size_t> open;
        for (size_t pos = 0; pos < text_.size(); ++pos) {
            if (text_[pos] == '(') {
                open.push_back(pos);
            } else if (text_[pos] == ')' && !open.empty()) {
                // A ')' with nothing open is passed over here and refused later by the descent. A
                // '(' that is never closed keeps kNone, which ClosingParenthesis reports.
                closing_[open.back()] = pos;
                open.pop_back();
            } else if (text_[pos] == ',' && !open.empty() && comma_[open.back()] == kNone) {
                // The comma belongs to the innermost open bracket. In "pow(max(1,2),3)" the '(' at
                // 7 gets comma 9 and ')' 11, and the '(' at 3 gets comma 12 and ')' 14.
                comma_[open.back()] = pos;
            }
        }
    }

    // A bracketed span read one level deeper; the depth is limited so that the recursion cannot
    // exhaust the stack.
    Complex ReadNestedSum(size_t begin, size_t end)
    {
        if (depth_ == Calculator::kMaxNesting)
            throw CalculationError{kNestingTooDeep};
        ++depth_;
        Complex value = ReadSum(begin, end);
        // An exception skips this step, which leaves no trace because Evaluate builds a new reader
        // for every expression.
        --depth_;
        return value;
    }

    // Works from left to right, so "8/2*3" is 12. It stops at a '+' or '-' without consuming it,
    // since that sign begins the next product in ReadSum.
    Complex ReadProduct(size_t& pos, size_t end)
    {
        const size_t start = pos;
        Complex value = ReadSignedFactor(pos, end);
        while (pos < end) {
            char op = text_[pos];
            if (op == '+' || op == '-')
                break;
            if (op != '*' && op != '/' && op != '%')
                throw CalculationError{std::string(kUnexpectedBefore) + op + kUnexpectedAfter +
                                       std::to_string(pos - start)};
            ++pos;
            value = Combine(op, value, ReadSignedFactor(pos, end));
        }
        return value;
    }

    // The zero test comes first and serves both '/' and '%'. The remainder takes the sign of the
    // left operand, so -7 % 3 is -1, and it needs real operands.
    static Complex Combine(char op, const Complex& a, const Complex& b)
    {
        if (op == '*')
            return a * b;
        if (b == Complex(0, 0))
            throw CalculationError{kDivisionByZero};
        if (op == '/')
            return a / b;
        return std::fmod(RealPart(a), RealPart(b));
    }

    // Takes any run of signs, where each '-' flips the result: "--3" is 3 and "+-3" is -3. This is
    // also what lets "2*-3" work.
    Complex ReadSignedFactor(size_t& pos, size_t end)
    {
        bool negate = false;
        for (; pos < end && (text_[pos] == '+' || text_[pos] == '-'); ++pos)
            negate ^= text_[pos] == '-';
        Complex value = ReadFactor(pos, end);
        return negate ? -value : value;
    }

    bool IsTerminator(size_t pos, size_t end) const
    {
        return pos >= end || IsTerminatorByte(text_[pos]);
    }

    // Needs pos <= end, because the difference is unsigned and would wrap to a huge length
    // otherwise.
    bool StartsWith(size_t pos, size_t end, const char* word) const
    {
        size_t length = strlen(word);
        return end - pos >= length && text_.compare(pos, length, word) == 0;
    }

    // The order of the tests matters. Functions go before names, so "abs(" is a call even if a
    // variable is called abs. The 0x and 0b prefixes go before decimals, which would otherwise
    // take the 0 alone and leave the letter as an unexpected character.
    Complex ReadFactor(size_t& pos, size_t end)
    {
        for (const Function& function : kFunctions) {
            if (StartsWith(pos, end, function.name)) {
                pos += strlen(function.name);
                return Apply(function, pos, end);
            }
        }
        if (pos < end && text_[pos] == '(') {
            size_t close = ClosingParenthesis(pos, end);
            Complex value = ReadNestedSum(pos + 1, close);
            pos = close + 1;
            return value;
        }
        if (StartsWith(pos, end, "0x") || StartsWith(pos, end, "0X"))
            return ReadHex(pos, end);
        if (StartsWith(pos, end, "0b") || StartsWith(pos, end, "0B"))
            return ReadBinary(pos, end);
        if (pos < end && (IsDigit(text_[pos]) || text_[pos] == '.'))
            return ReadDecimal(pos, end);
        return ReadSymbol(pos, end);
    }

    // The ')' of the '(' at open, which must lie inside the span.
    size_t ClosingParenthesis(size_t open, size_t end) const
    {
        if (closing_[open] == kNone || closing_[open] >= end)
            throw CalculationError{kMissingParenthesis};
        return closing_[open];
    }

    // pos is just past the function name's '('.
    Complex Apply(const Function& function, size_t& pos, size_t end)
    {
        // The brackets' tables are indexed by the position of the '(', which is the last character
        // of the function's name.
        const size_t open = pos - 1, begin = pos;
        const size_t close = ClosingParenthesis(open, end);
        pos = close + 1;
        if (function.arity == 1) {
            Complex argument = ReadNestedSum(begin, close);
            return function.complexOne ? function.complexOne(argument)
                                       : function.realOne(RealPart(argument));
        }
        // Only the first comma splits the arguments. A further one, as in "max(1,2,3)", falls into
        // the second span and is refused there as an unexpected character.
        const size_t comma = comma_[open];
        if (comma == kNone || comma >= close)
            throw CalculationError{kMissingComma};
        Complex first = ReadNestedSum(begin, comma);
        Complex second = ReadNestedSum(comma + 1, close);
        return function.realTwo(RealPart(first), RealPart(second));
    }

    // The digits fill 32 bits that are then taken as a signed number: 0xFFFFFFFF is -1. With more
    // than eight digits only the low 32 bits remain, and with none the value is 0.
    Complex ReadHex(size_t& pos, size_t end)
    {
        uint32_t value = 0;
        for (pos += 2; pos < end && IsHexDigit(text_[pos]); ++pos)
            value = value * 16 + static_cast<uint32_t>(HexValue(text_[pos]));
        return static_cast<double>(static_cast<int32_t>(value));
    }

    // Signed 32 bits, as in ReadHex: "0b101" goes through 1 and 2 to 5. Another digit ends the
    // number, so in "0b12" the 2 is left for ReadProduct to refuse.
    Complex ReadBinary(size_t& pos, size_t end)
    {
        uint32_t value = 0;
        for (pos += 2; pos < end && (text_[pos] == '0' || text_[pos] == '1'); ++pos)
            value = value * 2 + static_cast<uint32_t>(text_[pos] - '0');
        return static_cast<double>(static_cast<int32_t>(value));
    }

    void SkipDigits(size_t& pos, size_t end) const
    {
        while (pos < end && IsDigit(text_[pos]))
            ++pos;
    }

    // Finds the extent of the number first and converts it afterwards. "2.5e-3i" spans up to the
    // 3, gives 0.0025, and the trailing i makes it the imaginary part. An e right after the digits
    // is read as an exponent, never as the constant.
    Complex ReadDecimal(size_t& pos, size_t end)
    {
        const size_t begin = pos;
        SkipDigits(pos, end);
        if (pos < end && text_[pos] == '.')
            SkipDigits(++pos, end);
        if (pos < end && (text_[pos] == 'e' || text_[pos] == 'E')) {
            ++pos;
            if (pos < end && (text_[pos] == '+' || text_[pos] == '-'))
                ++pos;
            SkipDigits(pos, end);
        }
        // strtod takes the longest valid prefix, so "1e" reads as 1 while the factor spans both.
        double number = strtod(text_.substr(begin, pos - begin).c_str(), nullptr);
        if (pos < end && text_[pos] == 'i') {
            ++pos;
            return Complex(0, number);
        }
        return number;
    }

    // Variables are tried before the constants. pi and e count only when a terminator or the end
    // of the span follows, so "e+1" uses the constant while an unknown name such as "else" ends in
    // the error, quoted up to the next terminator.
    Complex ReadSymbol(size_t& pos, size_t end)
    {
        Complex value;
        if (size_t length = calculator_.MatchVariable(text_.data() + pos, end - pos, value)) {
            pos += length;
            return value;
        }
        if (StartsWith(pos, end, "pi") && IsTerminator(pos + 2, end)) {
            pos += 2;
            return 3.141592653589793;
        }
        if (StartsWith(pos, end, "e") && IsTerminator(pos + 1, end)) {
            pos += 1;
            return 2.718281828459045;
        }
        size_t nameEnd = pos;
        while (!IsTerminator(nameEnd, end))
            ++nameEnd;
        if (nameEnd == pos)
            throw CalculationError{kSymbolError};
        throw CalculationError{std::string(kSymbolError) + ": '" +
                               text_.substr(pos, nameEnd - pos) + "'"};
    }

    Calculator& calculator_;
    // Held by reference, so the text must outlive the reader and stay unchanged; the two tables
    // below are indexed by its positions.
    const std::string& text_;
    std::vector<size_t> closing_; // at every '(': its ')', or kNone
    std::vector<size_t> comma_;   // at every '(': the first ',' directly inside it, or kNone
    int depth_ = 0;
};

bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Applies to names assigned inside an expression; SetVariable itself does not call it. Bytes
// outside ASCII fail the range tests and are refused.
void CheckVariableName(const std::string& name)
{
    if (name.empty() || !IsNameStart(name[0]))
        throw CalculationError{kNameMustStartWithLetter};
    for (char c : name) {
        if (!IsNameStart(c) && !IsDigit(c))
            throw CalculationError{kNameCharacters};
    }
    if (name == "e" || name == "PI" || name == "pi")
        throw CalculationError{kReservedName};
}

// Blanks vanish inside numbers and names too: "1 2" reads as 12. Positions in error messages
// therefore count characters of the shortened text.
std::string WithoutWhiteSpace(const char* text)
{
    std::string kept;
    for (const char* p = text; *p; ++p) {
        if (!strchr(" \t\n\v\f\r", *p))
            kept += *p;
    }
    return kept;
}

} // namespace

bool Calculator::SetVariable(const std::string& name, const Complex& value, std::string& /*error*/)
{
    variables_[name] = value;
    return true;
}

// A strictly longer match replaces a shorter one: with Width and WidthMax stored, "WidthMax/2"
// gives 8 and the value of WidthMax. An empty name cannot match, and value stays untouched when
// the result is 0.
size_t Calculator::MatchVariable(const char* text, size_t length, Complex& value)
{
    size_t best = 0;
    for (const auto& variable : variables_) {
        const std::string& name = variable.first;
        if (name.size() > best && name.size() <= length &&
            name.compare(0, name.size(), text, name.size()) == 0) {
            best = name.size();
            value = variable.second;
        }
    }
    return best;
}

// A null text counts as empty. Success does not clear errorText_, so it tells about this call only
// after a false result.
bool Calculator::Evaluate(const char* text, Complex& value)
{
    try {
        const std::string expression = text ? WithoutWhiteSpace(text) : std::string();
        if (expression.empty())
            throw CalculationError{kEmptyExpression};
        ExpressionReader reader(*this, expression);
        // Only the first '=' assigns; a second one is left in the right-hand side, where the
        // reader refuses it.
        size_t equals = expression.find('=');
        if (equals == std::string::npos) {
            value = reader.ReadSum(0, expression.size());
            return true;
        }
        std::string name = expression.substr(0, equals);
        CheckVariableName(name);
        // The variable still has its old value while this runs, so "x=x+1" counts up. The reader
        // was built on the whole text, so positions past the '=' fit its tables.
        Complex result = reader.ReadSum(equals + 1, expression.size());
        std::string refusal;
        if (!SetVariable(name, result, refusal))
            throw CalculationError{refusal};
        // Set only after the assignment was accepted, so that a refusal leaves the caller's value
        // alone.
        value = result;
        return true;
    } catch (const CalculationError& error) {
        errorText_ = error.text;
    } catch (...) {
        // Reached by whatever is not a CalculationError, such as a failed allocation or an
        // exception from an override.
        errorText_ = kUnknownException;
    }
    return false;
}

} // namespace RenderEngine
