/*
 * Cuts the script text into tokens one byte at a time. JsonNextToken feeds each byte to Step,
 * which either moves the state on or returns a finished token; StartToken chooses the state from a
 * token's first byte. The state is local to one call, so between calls only the lexer's cursor
 * carries the position. The lexer's text is written for strings and numbers alone and keeps its
 * old content after other tokens. Whether tokens follow each other sensibly is left to the caller.
 */
#include "render_engine/core/json_lexer.h"

#include <new>

namespace RenderEngine {

namespace {

// The end-of-input token doubles as "no token yet": Step never sees the terminating NUL, so it can
// never mean the real end there.
const JsonToken kTokenGoesOn = JsonToken::EndOfInput;

// The numbers matter: the hex states advance by adding 1, and a keyword state minus kKeywordFirst
// is its row in kKeywordSteps.
enum State {
    kBetweenTokens = 0,
    kInString = 1,
    kAfterBackslash = 2,
    kHexDigit1 = 3, // 3 to 6: the four digits of \u
    kHexDigit4 = 6,
    kKeywordFirst = 7, // 7 to 16: the letters after t, f and n
    kKeywordLast = 16,
    kAfterMinus = 17,
    kLeadingZero = 18,
    kIntegerDigits = 19,
    kAfterPoint = 20,
    kFractionDigits = 21,
    kAfterExponentMark = 22,
    kAfterExponentSign = 23,
    kExponentDigits = 24,
    kAfterSlash = 60,
    kLineComment = 61,
    kBlockComment = 62,
    kBlockCommentStar = 63,
};

// The byte each keyword state expects, and the token its last letter completes.
struct KeywordStep {
    char expected;
    bool last;
    // Returned only from a row whose last is set.
    JsonToken token;
};

// One row per state from 7 to 16: "rue" is 7 to 9, "alse" 10 to 13, "ull" 14 to 16. StartToken's
// offsets 0, 3 and 7 are the first rows of these words and have to move with the table.
const KeywordStep kKeywordSteps[] = {
    {'r', false, JsonToken::True},  {'u', false, JsonToken::True},  {'e', true, JsonToken::True},
    {'a', false, JsonToken::False}, {'l', false, JsonToken::False}, {'s', false, JsonToken::False},
    {'e', true, JsonToken::False},  {'u', false, JsonToken::Null},  {'l', false, JsonToken::Null},
    {'l', true, JsonToken::Null},
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A number ends at whitespace (consumed) or at , ] } (left for the next token); anything else
// right after it, a comment included, is an error.
JsonToken EndNumber(JsonLexer& lexer, char c)
{
    if (IsBlank(c))
        return JsonToken::Number;
    if (c == ',' || c == ']' || c == '}') {
        // Steps back so that the next call reads the mark itself: "12]" gives Number, then
        // EndArray.
        --lexer.cursor;
        return JsonToken::Number;
    }
    return JsonToken::Invalid;
}

// Marks of one byte are complete at once; the other starts only set the state, and the first
// letter of a keyword is not stored.
JsonToken StartToken(JsonLexer& lexer, char c, int& state)
{
    switch (c) {
    case '{': return JsonToken::BeginObject;
    case '}': return JsonToken::EndObject;
    case '[': return JsonToken::BeginArray;
    case ']': return JsonToken::EndArray;
    case ':': return JsonToken::NameSeparator;
    case ',': return JsonToken::ValueSeparator;
    case '"':
        // The text starts empty, without the opening quote, while a number below starts with its
        // first byte.
        lexer.text.clear();
        state = kInString;
        return kTokenGoesOn;
    case '-':
        lexer.text = c;
        state = kAfterMinus;
        return kTokenGoesOn;
    case '0':
        lexer.text = c;
        state = kLeadingZero;
        return kTokenGoesOn;
    case 't': state = kKeywordFirst; return kTokenGoesOn;
    case 'f': state = kKeywordFirst + 3; return kTokenGoesOn;
    case 'n': state = kKeywordFirst + 7; return kTokenGoesOn;
    case '/': state = kAfterSlash; return kTokenGoesOn;
    default: break;
    }
    if (IsBlank(c))
        return kTokenGoesOn;
    // Only 1 to 9 get here, as the switch has already taken 0.
    if (IsDigit(c)) {
        lexer.text = c;
        state = kIntegerDigits;
        return kTokenGoesOn;
    }
    return JsonToken::Invalid;
}

// One byte in one state; returns kTokenGoesOn until the byte completes or spoils a token.
JsonToken Step(JsonLexer& lexer, char c, int& state)
{
    switch (state) {
    case kBetweenTokens: return StartToken(lexer, c, state);
    case kInString:
        // The closing quote is not stored. Bytes other than a quote or backslash are taken as they
        // are, line breaks included.
        if (c == '"')
            return JsonToken::String;
        lexer.text += c;
        if (c == '\\')
            state = kAfterBackslash;
        return kTokenGoesOn;
    // Having a state of its own keeps an escaped quote from ending the string. The backslash is
    // already stored, and an unknown letter such as \x spoils the token.
    case kAfterBackslash:
        lexer.text += c;
        if (c == 'u')
            state = kHexDigit1;
        else if (c == '"' || c == '/' || c == '\\' || c == 'b' || c == 'f' || c == 'n' ||
                 c == 'r' || c == 't')
            state = kInString;
        else
            return JsonToken::Invalid;
        return kTokenGoesOn;
    case kAfterMinus:
        if (!IsDigit(c))
            return JsonToken::Invalid;
        lexer.text += c;
        state = c == '0' ? kLeadingZero : kIntegerDigits;
        return kTokenGoesOn;
    // A zero may be followed by a point or an exponent but by no digit, so "01" is Invalid.
    // "-0.5e+3" passes through kAfterMinus, kLeadingZero, kAfterPoint, kFractionDigits,
    // kAfterExponentMark, kAfterExponentSign and kExponentDigits.
    case kLeadingZero:
    case kIntegerDigits:
        if (IsDigit(c) && state == kIntegerDigits) {
            lexer.text += c;
        } else if (c == '.') {
            lexer.text += c;
            state = kAfterPoint;
        } else if (c == 'e' || c == 'E') {
            lexer.text += c;
            state = kAfterExponentMark;
        } else {
            return EndNumber(lexer, c);
        }
        return kTokenGoesOn;
    // At least one digit is required in both places, so "1.," and "1e+," are Invalid.
    case kAfterPoint:
    case kAfterExponentSign:
        if (!IsDigit(c))
            return JsonToken::Invalid;
        lexer.text += c;
        state = state == kAfterPoint ? kFractionDigits : kExponentDigits;
        return kTokenGoesOn;
    case kFractionDigits:
        if (IsDigit(c)) {
            lexer.text += c;
        } else if (c == 'e' || c == 'E') {
            lexer.text += c;
            state = kAfterExponentMark;
        } else {
            return EndNumber(lexer, c);
        }
        return kTokenGoesOn;
    // The sign is optional: in "1e5" the 5 leads straight to the exponent digits.
    case kAfterExponentMark:
        if (c == '+' || c == '-')
            state = kAfterExponentSign;
        else if (IsDigit(c))
            state = kExponentDigits;
        else
            return JsonToken::Invalid;
        lexer.text += c;
        return kTokenGoesOn;
    case kExponentDigits:
        if (!IsDigit(c))
            return EndNumber(lexer, c);
        lexer.text += c;
        return kTokenGoesOn;
    // A comment adds nothing to the text and returns to kBetweenTokens, so the same call goes on
    // to the next token.
    case kAfterSlash:
        if (c == '*')
            state = kBlockComment;
        else if (c == '/')
            state = kLineComment;
        else
            return JsonToken::Invalid;
        return kTokenGoesOn;
    // Either line-end byte closes the comment; the \n of a \r\n pair is then skipped as a blank.
    case kLineComment:
        if (c == '\r' || c == '\n')
            state = kBetweenTokens;
        return kTokenGoesOn;
    case kBlockComment:
        if (c == '*')
            state = kBlockCommentStar;
        return kTokenGoesOn;
    case kBlockCommentStar:
        if (c == '/')
            state = kBetweenTokens;
        else if (c != '*')
            state = kBlockComment;
        return kTokenGoesOn;
    default: break;
    }
    // Four digits are counted by the state alone: 3, 4, 5, 6, then back into the string.
    if (state >= kHexDigit1 && state <= kHexDigit4) {
        if (!IsHexDigit(c))
            return JsonToken::Invalid;
        lexer.text += c;
        state = state == kHexDigit4 ? kInString : state + 1;
        return kTokenGoesOn;
    }
    // Only keyword states are left here, so the index is 0 to 9. The token is returned at its last
    // letter, without a look at the byte after it.
    const KeywordStep& step = kKeywordSteps[state - kKeywordFirst];
    if (c != step.expected)
        return JsonToken::Invalid;
    if (step.last)
        return step.token;
    ++state;
    return kTokenGoesOn;
}

} // namespace

JsonToken JsonNextToken(JsonLexer& lexer)
{
    int state = kBetweenTokens;
    try {
        while (*lexer.cursor) {
            // Blanks and comments come back to this state, so the last byte read in it starts
            // the token.
            if (state == kBetweenTokens)
                lexer.tokenStart = lexer.cursor;
            // The cursor moves before Step runs, which is what lets EndNumber give a byte back.
            // After Invalid it stands just past the offending byte.
            char c = *lexer.cursor++;
            JsonToken token = Step(lexer, c, state);
            if (token != kTokenGoesOn)
                return token;
        }
    } catch (const std::bad_alloc&) {
        // Appending to the text can run out of memory; the caller sees that as a token instead of
        // an exception.
        return JsonToken::OutOfMemory;
    }
    // Also the result when the NUL comes inside an unfinished string, number, keyword or comment.
    return JsonToken::EndOfInput;
}

} // namespace RenderEngine
