// Base64 of the standard alphabet ("A-Z", "a-z", "0-9", "+", "/") with "=" padding, as keys and
// signatures are written in configuration text.
#pragma once

#include <string>

// Decodes text into bytes. False, with bytes left empty, for anything but whole groups of four
// characters of the alphabet with at most two "=" closing the last group, and for padding whose
// unused bits are not zero; so every byte string has exactly one accepted form.
bool DecodeBase64(const std::string& text, std::string& bytes);
