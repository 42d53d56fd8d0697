#include "tools/skintool/json_error_position.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "render_engine/core/json_reader.h"

namespace SkinTool {

namespace {

using namespace RenderEngine;

// Whether text is already refused, whatever would follow it.
bool Refused(const std::string& text)
{
    JsonNode* root = nullptr;
    JsonResult result = JsonParse(text.c_str(), &root);
    if (root)
        JsonFree(root);
    return result == JsonResult::Malformed;
}

// A byte of a number or a keyword, which the reader takes as a token only once the next byte ends
// it.
bool IsWordByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-';
}

} // namespace

TextPosition PositionOf(const std::string& text, size_t offset)
{
    TextPosition position{1, 1};
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

bool FindJsonErrorPosition(const std::string& text, TextPosition& position)
{
    JsonNode* root = nullptr;
    JsonResult whole = JsonParse(text.c_str(), &root);
    if (root)
        JsonFree(root);
    if (whole == JsonResult::Complete)
        return false;
    const std::string parsed = text.substr(0, text.find('\0'));
    if (whole != JsonResult::Malformed) {
        position = PositionOf(parsed, parsed.size());
        return true;
    }
    // Whole lines first, so that a prefix never ends inside a token: the first line whose end is
    // refused holds the fault (found by halves: once refused, every longer prefix is). Within it,
    // the shortest refused prefix ends at the refused token; a number or keyword is taken only
    // once it is complete, and then points at its start.
    std::vector<size_t> lineEnds;
    for (size_t end = parsed.find('\n'); end != std::string::npos; end = parsed.find('\n', end + 1))
        lineEnds.push_back(end + 1);
    auto firstRefused = std::partition_point(lineEnds.begin(), lineEnds.end(), [&](size_t end) {
        return !Refused(parsed.substr(0, end));
    });
    const size_t lineStart = firstRefused == lineEnds.begin() ? 0 : *(firstRefused - 1);
    size_t refused = lineStart;
    while (refused + 1 < parsed.size() && !Refused(parsed.substr(0, refused + 1)))
        ++refused;
    const bool wordRefused =
        IsWordByte(parsed[refused]) || (refused > lineStart && IsWordByte(parsed[refused - 1]) &&
                                        Refused(parsed.substr(0, refused) + " "));
    while (wordRefused && refused > lineStart && IsWordByte(parsed[refused - 1]))
        --refused;
    position = PositionOf(parsed, refused);
    return true;
}

} // namespace SkinTool
