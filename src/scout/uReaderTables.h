#pragma once
// The reader's fixed tables: the symbols it hands out, the tag and attribute
// names they stand for, the character entities and the colour names, and the
// parser for colour attribute values.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace tabrix::scout {

// Tags with a start and an end form, in table order.
#define SCOUT_PAIRED_TAGS(X)                                                                            \
  X(Html, "HTML") X(Title, "TITLE") X(Body, "BODY") X(Head, "HEAD") X(B, "B") X(I, "I") X(H, "H")       \
  X(Em, "EM") X(Strong, "STRONG") X(U, "U") X(Cite, "CITE") X(Var, "VAR") X(TT, "TT") X(Code, "CODE")  \
  X(Kbd, "KBD") X(Samp, "SAMP") X(OL, "OL") X(UL, "UL") X(Dir, "DIR") X(Menu, "MENU") X(DL, "DL")       \
  X(A, "A") X(Address, "ADDRESS") X(BlockQuote, "BLOCKQUOTE") X(Pre, "PRE") X(Center, "CENTER")         \
  X(Table, "TABLE") X(TD, "TD") X(TH, "TH") X(Caption, "CAPTION") X(Form, "FORM")                       \
  X(TextArea, "TEXTAREA") X(Select, "SELECT") X(Option, "OPTION") X(Font, "FONT") X(Sub, "SUB")         \
  X(Sup, "SUP") X(Big, "BIG") X(Small, "SMALL") X(P, "P") X(Map, "MAP") X(FrameSet, "FRAMESET")         \
  X(NoFrames, "NOFRAMES") X(LI, "LI") X(Script, "SCRIPT") X(Style, "STYLE")

// Tags with a start form only; their "/" forms read as unknown tags.
#define SCOUT_SINGLE_TAGS(X)                                                                           \
  X(BR, "BR") X(HR, "HR") X(DD, "DD") X(DT, "DT") X(Img, "IMG") X(Base, "BASE") X(TR, "TR")            \
  X(Button, "BUTTON") X(Input, "INPUT") X(Selected, "SELECTED") X(BaseFont, "BASEFONT") X(Area, "AREA") \
  X(Frame, "FRAME") X(Page, "PAGE")

// Attribute names with a symbol of their own, in table order. The table has
// VALUE a second time after MULTIPLE with the same symbol, which changes no
// look-up.
#define SCOUT_ATTRIBUTES(X)                                                                             \
  X(Href, "HREF") X(Name, "NAME") X(Src, "SRC") X(Alt, "ALT") X(Align, "ALIGN") X(Text, "TEXT")        \
  X(BgColor, "BGCOLOR") X(Link, "LINK") X(Background, "BACKGROUND") X(ColSpan, "COLSPAN")              \
  X(RowSpan, "ROWSPAN") X(Border, "BORDER") X(CellPadding, "CELLPADDING")                              \
  X(CellSpacing, "CELLSPACING") X(VAlign, "VALIGN") X(Width, "WIDTH") X(Start, "START")                \
  X(Value, "VALUE") X(Type, "TYPE") X(CheckBox, "CHECKBOX") X(Radio, "RADIO") X(Method, "METHOD")      \
  X(Action, "ACTION") X(Checked, "CHECKED") X(Size, "SIZE") X(MaxLength, "MAXLENGTH") X(Cols, "COLS")  \
  X(Rows, "ROWS") X(Multiple, "MULTIPLE") X(Selected, "SELECTED") X(Face, "FACE") X(Color, "COLOR")    \
  X(Transp, "TRANSP") X(Clear, "CLEAR") X(IsMap, "ISMAP") X(BorderColor, "BORDERCOLOR")                \
  X(UseMap, "USEMAP") X(Shape, "SHAPE") X(Coords, "COORDS") X(NoHref, "NOHREF") X(Height, "HEIGHT")    \
  X(Plain, "PLAIN") X(Target, "TARGET") X(NoResize, "NORESIZE") X(Scrolling, "SCROLLING")              \
  X(HSpace, "HSPACE")

/// Everything the reader hands out: tags (TagX for <X>, EndX for </X>), the
/// other symbols, and attribute names (AttX). One enumeration, as attributes
/// and tags share the symbol field of the reader.
enum TSymbol : uint8_t {
#define SCOUT_PAIRED(name, text) Tag##name, End##name,
#define SCOUT_SINGLE(name, text) Tag##name,
  SCOUT_PAIRED_TAGS(SCOUT_PAIRED) SCOUT_SINGLE_TAGS(SCOUT_SINGLE)
#undef SCOUT_PAIRED
#undef SCOUT_SINGLE
  /// A run of text, or a decoded entity.
  TextSy,
  /// The end of the input.
  EofSy,
  /// A character that starts neither a tag, an entity nor text.
  OtherChar,
  /// A tag not in the table, or the end form of a tag that has none.
  UnknownTag,
  /// A line end inside TEXTAREA.
  EolSy,
#define SCOUT_ATTR(name, text) Att##name,
  SCOUT_ATTRIBUTES(SCOUT_ATTR)
#undef SCOUT_ATTR
  /// An attribute name not in the table.
  AttUnknown,
};

/// The start and end symbol of a tag name (upper case); the end symbol is
/// UnknownTag for tags without an end form. Both UnknownTag when the name is
/// not in the table.
struct TTagSymbols {
  TSymbol Start;
  TSymbol End;
};
TTagSymbols LookupTag(QStringView upperName);

/// The symbol of an attribute name (upper case); AttUnknown when not found.
TSymbol LookupAttribute(QStringView upperName);

/// The name a symbol stands for ("A", "/A", "HREF") or a description of the
/// other symbols ("Text", "EOF"); for tools and test messages.
QString SymbolName(TSymbol symbol);

/// True for the start tags whose attributes the reader keeps.
bool KeepsAttributes(TSymbol symbol);

/// The character a named entity stands for, compared with its letter case.
std::optional<char16_t> LookupEntity(QStringView name);

/// A colour attribute value as a colour: one of the sixteen colour names,
/// or hexadecimal digits with or without "#". False when it is neither.
bool ParseColor(const QString& text, int32_t& color);

}  // namespace tabrix::scout
