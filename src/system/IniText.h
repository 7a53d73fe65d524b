#pragma once

#include <string>
#include <string_view>

namespace orvik {

// The escapes of the settings file written by Qt's QSettings in its INI format: how a key's and a
// value's text is spelled in the file. Decoding is exact or says it cannot be: a caller that
// answers only from exact readings answers what the Qt program would. Pure functions; any thread.

// A setting's value as the file gives it.
struct IniValue {
  enum class Kind { absent, text, unsure };
  Kind kind = Kind::absent;
  std::string text;  // UTF-8, with Kind::text

  static IniValue absent() { return {}; }
  static IniValue unsure() { return {Kind::unsure, {}}; }
  static IniValue of(std::string text) { return {Kind::text, std::move(text)}; }

  friend bool operator==(const IniValue&, const IniValue&) = default;
};

// A key as the file spells it, decoded as far as a plain ASCII key needs: '\' stands for '/',
// %XX and %UXXXX for one character each.
struct IniKey {
  enum class Form {
    ascii,        // `name` is the whole key
    nonAscii,     // holds a character beyond ASCII, so it equals no ASCII key
    undecidable,  // an escape whose reading depends on Qt's number parsing, or a byte order
                  // mark that the UTF-8 decoding may drop, leaving an ASCII key
  };
  Form form = Form::ascii;
  std::string name;

  friend bool operator==(const IniKey&, const IniKey&) = default;
};

// `raw` is the text before the line's '=', already trimmed.
IniKey decodeIniKey(std::string_view raw);

// `text` without the UTF-8 byte order marks (U+FEFF) anywhere in it.
std::string withoutByteOrderMarks(std::string_view text);

// `raw` is the text after the line's '=': quotes, backslash escapes, commas making a list (read
// back joined with ','), blanks trimmed outside quotes, and the '@' forms of typed values. Plain
// text, @@, @String(), @ByteArray() and @Invalid() (absent) are exact; other typed values, lists
// holding one, and text whose conversion depends on how a Qt version treats broken UTF-8, byte
// order marks or lone surrogates are unsure.
IniValue decodeIniValue(std::string_view raw);

}  // namespace orvik
