// CP437 text: every text of the tool is a byte string in the DOS German code page.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// Unicode code point shown for a CP437 byte (00h-1Fh as their PC glyphs, 7Fh as the house).
char32_t ToUnicode(uint8_t byte);
// CP437 byte for a Unicode code point, or '?' when it has none.
uint8_t FromUnicode(char32_t cp);
// A whole UTF-8 string to CP437 (unknown code points become '?').
std::string FromUtf8(std::string_view utf8);
// A CP437 string to UTF-8 (for logs, the terminal, test output).
std::string ToUtf8(std::string_view text);

namespace detail {

// Conversion of the code points that German texts and box frames need, usable at compile time.
constexpr int FromUnicodeConst(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  switch (cp) {
    case U'Ç': return 0x80; case U'ü': return 0x81; case U'é': return 0x82; case U'â': return 0x83;
    case U'ä': return 0x84; case U'à': return 0x85; case U'å': return 0x86; case U'ç': return 0x87;
    case U'ê': return 0x88; case U'ë': return 0x89; case U'è': return 0x8A; case U'ï': return 0x8B;
    case U'î': return 0x8C; case U'ì': return 0x8D; case U'Ä': return 0x8E; case U'Å': return 0x8F;
    case U'É': return 0x90; case U'æ': return 0x91; case U'Æ': return 0x92; case U'ô': return 0x93;
    case U'ö': return 0x94; case U'ò': return 0x95; case U'û': return 0x96; case U'ù': return 0x97;
    case U'ÿ': return 0x98; case U'Ö': return 0x99; case U'Ü': return 0x9A; case U'¢': return 0x9B;
    case U'£': return 0x9C; case U'¥': return 0x9D; case U'ß': return 0xE1; case U'µ': return 0xE6;
    case U'°': return 0xF8; case U'±': return 0xF1; case U'²': return 0xFD; case U'·': return 0xFA;
    case U'§': return 0x15; case U'¶': return 0x14;
    case U'░': return 0xB0; case U'▒': return 0xB1; case U'▓': return 0xB2; case U'│': return 0xB3;
    case U'┤': return 0xB4; case U'╡': return 0xB5; case U'╢': return 0xB6; case U'╖': return 0xB7;
    case U'╕': return 0xB8; case U'╣': return 0xB9; case U'║': return 0xBA; case U'╗': return 0xBB;
    case U'╝': return 0xBC; case U'╜': return 0xBD; case U'╛': return 0xBE; case U'┐': return 0xBF;
    case U'└': return 0xC0; case U'┴': return 0xC1; case U'┬': return 0xC2; case U'├': return 0xC3;
    case U'─': return 0xC4; case U'┼': return 0xC5; case U'╞': return 0xC6; case U'╟': return 0xC7;
    case U'╚': return 0xC8; case U'╔': return 0xC9; case U'╩': return 0xCA; case U'╦': return 0xCB;
    case U'╠': return 0xCC; case U'═': return 0xCD; case U'╬': return 0xCE; case U'╧': return 0xCF;
    case U'╨': return 0xD0; case U'╤': return 0xD1; case U'╥': return 0xD2; case U'╙': return 0xD3;
    case U'╘': return 0xD4; case U'╒': return 0xD5; case U'╓': return 0xD6; case U'╫': return 0xD7;
    case U'╪': return 0xD8; case U'┘': return 0xD9; case U'┌': return 0xDA; case U'█': return 0xDB;
    case U'▄': return 0xDC; case U'▌': return 0xDD; case U'▐': return 0xDE; case U'▀': return 0xDF;
    case U'■': return 0xFE; case U'►': return 0x10; case U'◄': return 0x11; case U'↑': return 0x18;
    case U'↓': return 0x19; case U'→': return 0x1A; case U'←': return 0x1B;
    default: return -1;
  }
}

template <size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <size_t N>
struct Converted {
  char bytes[N]{};
  size_t size = 0;
};

template <size_t N>
constexpr Converted<N> Convert(const Utf8Literal<N>& in) {
  Converted<N> out;
  size_t i = 0;
  while (i + 1 < N) {
    auto c = static_cast<unsigned char>(in.bytes[i]);
    char32_t cp;
    if (c < 0x80) { cp = c; i += 1; }
    else if ((c & 0xE0) == 0xC0) { cp = ((c & 0x1F) << 6) | (in.bytes[i + 1] & 0x3F); i += 2; }
    else if ((c & 0xF0) == 0xE0) {
      cp = ((c & 0x0F) << 12) | ((in.bytes[i + 1] & 0x3F) << 6) | (in.bytes[i + 2] & 0x3F); i += 3;
    } else {
      cp = ((c & 0x07) << 18) | ((in.bytes[i + 1] & 0x3F) << 12) | ((in.bytes[i + 2] & 0x3F) << 6) |
           (in.bytes[i + 3] & 0x3F); i += 4;
    }
    int b = FromUnicodeConst(cp);
    if (b < 0) throw "character without a CP437 form in a literal";  // compile-time error
    out.bytes[out.size++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kConverted = Convert(S);
}  // namespace detail

}  // namespace cp437

// "Öffnen"_cp is the CP437 text, converted at compile time: the byte 99h then "ffnen".
template <cp437::detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return std::string_view(cp437::detail::kConverted<S>.bytes, cp437::detail::kConverted<S>.size);
}
