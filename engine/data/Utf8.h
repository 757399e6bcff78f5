#pragma once
// Messages quote what they read: a file's bytes, a path given on the command line. Those need not be UTF-8
// (a name saved as Latin-1, a cut-off file), while everything that carries a message on (the log, a trace
// line, a JSON file) must be. A message is made safe here before it leaves the code that quotes the bytes.
#include <string>
#include <string_view>

namespace engine {

// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4), or 0 when its first byte
// begins none: a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, or a
// sequence cut short.
int Utf8SequenceLength(std::string_view text);

// Whether every byte of the text is part of a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view text);

// The text with every byte that is not part of a well-formed UTF-8 sequence written as \xNN (upper-case
// hex), the rest unchanged: "Caf\xE9" for a Latin-1 "Café". Valid text comes back as it was, so escaping
// twice changes nothing.
std::string EscapeInvalidUtf8(std::string_view text);

} // namespace engine
