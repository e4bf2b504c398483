// Pieces of the model-definition text that the model object and the definition calls share,
// kept apart so that tests check them directly. Not exported.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel::api {

// The id of the model the engine registered in spite of a failure: the text after the last
// ":::" of a failure reply, when the reply is not one of the forms that register no model
// ("ERROR CREATING OPTIMIZATION: type=...", "ERROR UNABLE TO INITIALIZE", which may quote a
// name holding ":::") and that text is all decimal digits. Empty otherwise.
std::string registeredModelId(const std::string& reply);

// The length of the line break that starts at text[i], 0 when none does: the breaks at which
// the engine splits a definition text into lines (line feed, carriage return, vertical tab,
// form feed, and U+0085, U+2028, U+2029 in their UTF-8 form).
std::size_t lineBreakAt(std::string_view text, std::size_t i);

// Whether a text holds a line break; a missing text holds none.
bool hasLineBreak(const char* text);

// A name is present, not empty, and free of blanks, tabs, line breaks and ';'.
bool isValidName(const char* name);

}  // namespace vantorel::api
