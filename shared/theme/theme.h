// Screen palette and fonts, shared by every window.
//
// Plain constants with no toolkit dependency: colours are "#RRGGBB" texts and fonts are
// (family, points, bold) records; the widget kit turns them into toolkit values at the edge.
#pragma once

#include <string_view>

namespace theme {

// A screen colour: '#' and six upper-case hex digits.
using ThemeColour = std::string_view;

// A screen font: family, size in points, bold or regular.
struct FontSpec {
  std::string_view family;
  int size;
  bool bold = false;
  friend constexpr bool operator==(const FontSpec&, const FontSpec&) = default;
};

inline constexpr ThemeColour GROUND = "#041A34";
inline constexpr ThemeColour CARD = "#0B3768";
inline constexpr ThemeColour CARD_2 = "#02121F";
inline constexpr ThemeColour LINE = "#134A86";  // dividers and frames around content
// The edge of a control a person types in or picks from: at least 3:1 against CARD_2 inside it
// and GROUND around it, as WCAG 2.1 (1.4.11, non-text contrast) asks.
inline constexpr ThemeColour EDGE = "#5276A0";
inline constexpr ThemeColour INK = "#EAF3FD";
inline constexpr ThemeColour INK_2 = "#A9C6E8";
inline constexpr ThemeColour INK_3 = "#7093BC";
inline constexpr ThemeColour BLUE = "#1A6FD4";
inline constexpr ThemeColour CYAN = "#3B93E8";
inline constexpr ThemeColour GOOD = "#34D399";
inline constexpr ThemeColour WARN = "#FFB020";
inline constexpr ThemeColour BAD = "#FF6B6B";
inline constexpr ThemeColour WHITE = "#FFFFFF";  // text on BLUE and on a danger button

inline constexpr std::string_view UI_FAMILY = "Segoe UI";
inline constexpr std::string_view MONO_FAMILY = "Consolas";

inline constexpr FontSpec FONT{UI_FAMILY, 9};
inline constexpr FontSpec FONT_B{UI_FAMILY, 9, true};
inline constexpr FontSpec FONT_H{UI_FAMILY, 15, true};
inline constexpr FontSpec FONT_SUB{UI_FAMILY, 8};
inline constexpr FontSpec MONO{MONO_FAMILY, 8};

}  // namespace theme
