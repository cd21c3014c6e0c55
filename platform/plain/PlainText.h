#pragma once
// The rules for reading the programs' text files that need no Qt, so that the CW library (which has
// none) reads a file as the programs do: where a DOS end-of-file byte (^Z) ends the text, whether bytes
// are UTF-8, and Windows-1252 for bytes that are not. platform/TextFile reads every text file of the
// programs through these rules.

#include <cstddef>
#include <string>
#include <string_view>

namespace PlainText {

inline constexpr char kEndOfFile = '\x1A';  // ^Z

// The code points of the bytes 0x80-0x9F in Windows-1252; the five bytes that code page leaves undefined
// map to themselves (U+0081, U+008D, U+008F, U+0090, U+009D).
extern const char16_t kCp1252High[32];

// Where a file's text ends: at the first ^Z that only blanks, line ends and further ^Z bytes follow (a
// DOS editor's last byte, a file padded out to a whole record with ^Z), else at the end of the bytes.
size_t TextEnd(std::string_view bytes);

// The bytes of a text file that are its text, the one rule for a DOS end-of-file byte (^Z) of every
// reader of text files. A ^Z that only blanks, line ends and further ^Z bytes follow ends the text and
// the line before it. Any other ^Z is no text: one alone on a line goes with its line, one at the start
// or the end of a line goes, and one between two texts of a line ends the line there.
std::string TextBytes(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF).
bool IsUtf8(std::string_view bytes);

// Bytes read as Windows-1252, written as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace PlainText
