// The view settings the painter reads: colours, margins, the marks drawn at
// row ends, the left bar with row or line numbers, the image bar with row
// marks and the ruler. Plain values; the widget owns one set per editor and
// repaints after changing it.
#pragma once

#include "highlight/fountain.h"

namespace qv {

// Colour values are 0x00BBGGRR, like the lexer's colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clNavy = 0x800000;

// `color` unless it is clNone, else `fallback`.
constexpr TColor ColorOr(TColor color, TColor fallback) {
  return color == clNone ? fallback : color;
}

// A background, a text colour and a style (clNone: the default of the use).
struct TColorTriple {
  TColor BkColor = clNone;
  TColor Color = clNone;
  TFontStyles Style = 0;
};

struct TEditorMark {
  TColor Color = clGray;
  bool Visible = false;
};

struct TEditorMarks {
  TEditorMark EofMark;    // "[EOF]" after the text
  TEditorMark RetMark;    // a line break
  TEditorMark WrapMark;   // a row continued on the next one
  TEditorMark HideMark;   // a row longer than the drawable 1000 columns
  TEditorMark Underline;  // the caret row's underline
};

// Extra pixels per column, between the bars and the text, between rows and
// above the first row.
struct TEditorMargin {
  int Character = 0;
  int Left = 19;
  int Line = 0;
  int Top = 2;
};

enum TNumberMode { nmRow, nmLine };

// The frame around the control: none, or the platform's single frame.
enum TBorderStyle { bsNone, bsSingle };
// Which scroll bars the control shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

struct TEditorLeftbar {
  TColor BkColor = clSilver;
  TColor Color = clBlack;
  int Column = 4;  // digits at least
  bool Edge = true;
  int LeftMargin = 8;
  int RightMargin = 4;
  bool ShowNumber = true;
  TNumberMode ShowNumberMode = nmRow;
  bool Visible = false;
  bool ZeroBase = false;
  bool ZeroLead = false;
};

struct TEditorImagebar {
  int DigitWidth = 8;
  int LeftMargin = 2;
  int MarkWidth = 0;
  int RightMargin = 2;
  bool Visible = true;
};

struct TEditorRuler {
  TColor BkColor = clSilver;
  TColor Color = clBlack;
  bool Edge = true;
  int GaugeRange = 10;
  TColor MarkColor = clBlack;
  bool Visible = false;
};

struct TEditorPaintSettings {
  TColor Color = clWhite;      // background of the text area
  TColor FontColor = clBlack;  // default text colour
  TFontStyles FontStyle = 0;   // the font's own style (fsItalic makes italic mode)
  TEditorMargin Margin;
  TEditorMarks Marks;
  TEditorLeftbar Leftbar;
  TEditorImagebar Imagebar;
  TEditorRuler Ruler;
  // Selection and search-hit colours, whatever lexer is active.
  TColorTriple Select{clNavy, clWhite, 0};
  TColorTriple Hit;
};

}  // namespace qv
