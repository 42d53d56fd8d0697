// Reading the typed values of a skin script. Every value arrives as text (JSON true and false as
// "1" and "0"); lists are comma-separated, each part read as an integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render_engine/core/draw_target.h"

namespace RenderEngine {

// Optional white space, an optional sign and decimal digits; what follows the digits is ignored
// ("12px" is 12). False without digits. Values beyond 32 bits saturate.
bool ParseInt(const std::string& text, int32_t& value);
// The same for a decimal number with an optional fraction and exponent ("0.1", "-2.5e3").
bool ParseFloat(const std::string& text, double& value);
// Splits at every ','; empty parts stay in the list.
std::vector<std::string> SplitList(const std::string& text);
// Exactly two, four or three (red, green, blue) integers. On a wrong count or a part that does not
// parse the result is false; the values read before that part stay set.
bool ParsePoint(const std::string& text, point& value);
bool ParseRect(const std::string& text, rectangle& value);
bool ParseColor(const std::string& text, uint32_t& rgb);
// Expression results become integers by truncation toward zero, saturated to 32 bits (NaN is 0).
int32_t TruncateToInt32(double value);

} // namespace RenderEngine
