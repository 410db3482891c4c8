/*
 * Converts between a style and the state of the editor's controls, using one table that ties each
 * control name to a field of TStyleSheet. The model's constructor builds the drop-down lists;
 * ClearFields gives the blank state from them, PopulateFields lays a style over that state, and
 * ReadAllFields walks the same table the other way. SaveStyle checks the fields, asks before
 * replacing a file, reads the fields into a new style and hands it to SaveStyleFile. The table is
 * built once and shared by all models, while the item lists belong to each model and do not change
 * after construction.
 */
#include "styles/uStyleEditor.h"

#include <QDir>
#include <QFontDatabase>
#include <QRegularExpression>
#include <algorithm>

#include "components/uHTMLSyntaxManager.h"
#include "panels/fTagsPanelLists.h"
#include "platform/MessageDlg.h"

namespace tabrix {

namespace {

using TTextRef = QString& (*)(TStyleSheet&);
using TNumberRef = int32_t& (*)(TStyleSheet&);
using TFlagRef = uint8_t& (*)(TStyleSheet&);

// How each control reaches its field of the style.
struct TBinding {
  TStyleControl Control;
  // Control.Kind decides which accessor is set: Text for Edit and Combo, Number for Number and
  // Radio, Flag for Check, and none for Colour. The loops below call the accessor of the kind
  // without testing it for null, so kind and accessor have to agree.
  TTextRef Text = nullptr;
  TNumberRef Number = nullptr;
  TFlagRef Flag = nullptr;
  // A colour fills three integers, which a single reference cannot reach, so this number picks the
  // triple in code; it stays 0 for other kinds.
  int Colour = 0;  ///< 1 font colour, 2 background colour
};

// The lambdas capture nothing, so they convert to the plain function pointers above. They return a
// reference, which lets one binding serve both for showing a field and for writing it.
#define TEXT_OF(expr) [](TStyleSheet& s) -> QString& { return s.expr; }
#define NUMBER_OF(expr) [](TStyleSheet& s) -> int32_t& { return s.expr; }
#define FLAG_OF(expr) [](TStyleSheet& s) -> uint8_t& { return s.expr; }

// The inner braces fill TStyleControl by position (Name, Kind, List, Buttons) and the outer ones
// TBinding, so reordering the members of either struct means changing all these helpers.
TBinding Edit(const char* name, TTextRef ref) { return {{QLatin1String(name), TStyleControlKind::Edit, {}, {}}, ref}; }
TBinding Combo(const char* name, const char* list, TTextRef ref) {
  return {{QLatin1String(name), TStyleControlKind::Combo, QLatin1String(list), {}}, ref};
}
// All unit boxes share one list, whose first item "pt" is what a cleared box or an unknown unit
// shows.
TBinding Units(const char* name, TTextRef ref) { return Combo(name, "units", ref); }
TBinding Number(const char* name, TNumberRef ref) {
  return {{QLatin1String(name), TStyleControlKind::Number, {}, {}}, nullptr, ref};
}
TBinding Check(const char* name, TFlagRef ref) {
  return {{QLatin1String(name), TStyleControlKind::Check, {}, {}}, nullptr, nullptr, ref};
}
// The position of a button in the list is the number kept in the style: with "radNormal",
// "radVisited", "radActive", a checked "radVisited" is 1. Reordering the buttons changes the
// meaning of saved styles.
TBinding Radio(const char* name, QStringList buttons, TNumberRef ref) {
  return {{QLatin1String(name), TStyleControlKind::Radio, {}, std::move(buttons)}, nullptr, ref};
}
TBinding Colour(const char* name, int which) {
  return {{QLatin1String(name), TStyleControlKind::Colour, {}, {}}, nullptr, nullptr, nullptr, which};
}

// The order here is the order Controls() reports and also settles which decoration wins in
// PopulateFields. A style field without an entry is neither shown nor read back, so it would
// return to its default when a style is edited and saved.
const std::vector<TBinding>& Bindings() {
  static const std::vector<TBinding> bindings = {
      Edit("editStyleName", TEXT_OF(Name)),
      Edit("cmbTags", TEXT_OF(Tag)),
      Edit("editClass", TEXT_OF(ClassName)),
      // Text
      Combo("cmbFont", "font", TEXT_OF(Text.FontFamily)),
      Number("seditSize", NUMBER_OF(Text.FontSize)),
      Units("cmbSizetype", TEXT_OF(Text.FontSizeUnit)),
      Number("sEditLineHeight", NUMBER_OF(Text.LineHeight)),
      Units("cmbLineHeight", TEXT_OF(Text.LineHeightUnit)),
      Number("seditTextIndent", NUMBER_OF(Text.TextIndent)),
      Units("cmbTextIndent", TEXT_OF(Text.TextIndentUnit)),
      Combo("cmbAppliesTo", "appliesTo", TEXT_OF(Text.AppliesTo)),
      Combo("cmbAlign", "align", TEXT_OF(Text.Align)),
      Combo("cmbCase", "case", TEXT_OF(Text.Transform)),
      Combo("cmbWhiteSpace", "whiteSpace", TEXT_OF(Text.WhiteSpace)),
      Colour("pnlFontColour", 1),
      // Effects
      Check("chkBold", FLAG_OF(Effects.Bold)),
      Check("chkItalic", FLAG_OF(Effects.Italic)),
      Check("chkStrikethrough", FLAG_OF(Effects.LineThrough)),
      Check("chkBlink", FLAG_OF(Effects.Blink)),
      Check("chkUnderline", FLAG_OF(Effects.Underline)),
      Check("chkOverline", FLAG_OF(Effects.Overline)),
      // Anchor
      Radio("grpAnchor", {"radNormal", "radVisited", "radActive"}, NUMBER_OF(Anchor.State)),
      // List
      Combo("cmbListStyle", "listStyle", TEXT_OF(List.Style)),
      Edit("editURL", TEXT_OF(List.ImageURL)),
      Combo("cmbListPosition", "listPosition", TEXT_OF(List.Position)),
      // Spacing
      Number("seditLetterSpacing", NUMBER_OF(Spacing.LetterSpacing)),
      Units("cmbLetterSpacing", TEXT_OF(Spacing.LetterSpacingUnit)),
      Number("seditWordSpacing", NUMBER_OF(Spacing.WordSpacing)),
      Units("cmbWordSpacing", TEXT_OF(Spacing.WordSpacingUnit)),
      // Container
      Number("seditWidth", NUMBER_OF(Container.Width)),
      Units("cmbWidth", TEXT_OF(Container.WidthUnit)),
      Number("seditHeight", NUMBER_OF(Container.Height)),
      Units("cmbHeight", TEXT_OF(Container.HeightUnit)),
      Combo("cmbAlignment", "alignment", TEXT_OF(Container.VerticalAlign)),
      // Float
      Combo("cmbFloatSlideFlow", "float", TEXT_OF(Float.Float)),
      Combo("cmbFloatClear", "clear", TEXT_OF(Float.Clear)),
      // Background
      Colour("pnlBackgroundColor", 2),
      Edit("editBackgroundURL", TEXT_OF(Background.ImageURL)),
      Radio("grpRepeat", {"radRepeat", "radNoRepeat", "radRepeatHorizontal", "radRepeatVertical", "radFixed"},
            NUMBER_OF(Background.Repeat)),
      Number("seditXCoord", NUMBER_OF(Background.X)),
      Units("cmbXCoord", TEXT_OF(Background.XUnit)),
      Number("seditYCoord", NUMBER_OF(Background.Y)),
      Units("cmbYCoord", TEXT_OF(Background.YUnit)),
      // Margin
      Number("seditMarginLeft", NUMBER_OF(Margin.Left)),
      Units("cmbMarginLeft", TEXT_OF(Margin.LeftUnit)),
      Number("seditMarginRight", NUMBER_OF(Margin.Right)),
      Units("cmbMarginRight", TEXT_OF(Margin.RightUnit)),
      Number("seditMarginTop", NUMBER_OF(Margin.Top)),
      Units("cmbMarginTop", TEXT_OF(Margin.TopUnit)),
      Number("seditMarginBottom", NUMBER_OF(Margin.Bottom)),
      Units("cmbMarginBottom", TEXT_OF(Margin.BottomUnit)),
      // Border
      Combo("cmbBorderLeft", "borderSize", TEXT_OF(Border.LeftWidth)),
      Combo("cmbBorderRight", "borderSize", TEXT_OF(Border.RightWidth)),
      Combo("cmbBorderTop", "borderSize", TEXT_OF(Border.TopWidth)),
      Combo("cmbBorderBottom", "borderSize", TEXT_OF(Border.BottomWidth)),
      Combo("cmbBorderStyleLeft", "borderStyle", TEXT_OF(Border.LeftStyle)),
      Combo("cmbBorderStyleRight", "borderStyle", TEXT_OF(Border.RightStyle)),
      Combo("cmbBorderStyleTop", "borderStyle", TEXT_OF(Border.TopStyle)),
      Combo("cmbBorderStyleBottom", "borderStyle", TEXT_OF(Border.BottomStyle)),
      // Padding
      Number("seditPaddingLeft", NUMBER_OF(Padding.Left)),
      Units("cmbPaddingLeft", TEXT_OF(Padding.LeftUnit)),
      Number("seditPaddingRight", NUMBER_OF(Padding.Right)),
      Units("cmbPaddingRight", TEXT_OF(Padding.RightUnit)),
      Number("seditPaddingTop", NUMBER_OF(Padding.Top)),
      Units("cmbPaddingTop", TEXT_OF(Padding.TopUnit)),
      Number("seditPaddingBottom", NUMBER_OF(Padding.Bottom)),
      Units("cmbPaddingBottom", TEXT_OF(Padding.BottomUnit)),
  };
  return bindings;
}

#undef TEXT_OF
#undef NUMBER_OF
#undef FLAG_OF

// Of these boxes at most one is checked at a time; bold and italic are not in the list and stay
// independent. PopulateFields and CheckDecoration both go by it.
const QStringList kDecorations = {QStringLiteral("chkStrikethrough"), QStringLiteral("chkBlink"),
                                  QStringLiteral("chkUnderline"), QStringLiteral("chkOverline")};

bool InByte(int value) { return value >= 0 && value <= 255; }

// One component out of range empties the whole text: 255,0,128 gives "255,0,128", while the -1
// components of an unset colour give an empty box.
QString RGBText(int red, int green, int blue) {
  if (!InByte(red) || !InByte(green) || !InByte(blue)) return QString();
  return QStringLiteral("%1,%2,%3").arg(red).arg(green).arg(blue);
}

}  // namespace

// The three results are set together or not at all: "#FF8000" gives 255, 128, 0, and "12, 34, 56"
// gives those numbers. "300,0,0" has the decimal form but fails the range test, and since the
// hexadecimal form is tried only when the decimal one does not match, it stays at -1 each.
void ColourTextToRGB(const QString& text, int& red, int& green, int& blue) {
  red = green = blue = -1;
  const QString t = text.trimmed();
  // At most three digits are taken per component, so toInt cannot overflow and only the range is
  // left to test.
  static const QRegularExpression decimal(QStringLiteral("^(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})$"));
  static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})$"));
  if (const QRegularExpressionMatch m = decimal.match(t); m.hasMatch()) {
    const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
    if (InByte(r) && InByte(g) && InByte(b)) red = r, green = g, blue = b;
  } else if (const QRegularExpressionMatch h = hex.match(t); h.hasMatch()) {
    red = h.captured(1).toInt(nullptr, 16);
    green = h.captured(2).toInt(nullptr, 16);
    blue = h.captured(3).toInt(nullptr, 16);
  }
}

// Both lists come by value, so sorting them leaves the caller's lists alone.
TStyleEditorModel::TStyleEditorModel(QStringList fonts, QStringList tags) {
  const auto list = [](std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) out << QString::fromLatin1(item);
    return out;
  };
  fonts.sort(Qt::CaseInsensitive);
  // Added after the sort so that it stays first whatever the fonts are called; ClearFields takes
  // item 0 as the blank choice.
  fonts.prepend(QStringLiteral("none"));
  tags.sort(Qt::CaseInsensitive);
  lists_.insert(QStringLiteral("units"), list({"pt", "px", "in", "cm", "mm", "pc", "%"}));
  lists_.insert(QStringLiteral("font"), fonts);
  lists_.insert(QStringLiteral("appliesTo"), list({"none", "First Letter", "First Line"}));
  lists_.insert(QStringLiteral("align"), list({"none", "Left", "Right", "Center", "Justify"}));
  lists_.insert(QStringLiteral("case"), list({"none", "Capitalize", "UpperCase", "LowerCase"}));
  lists_.insert(QStringLiteral("whiteSpace"), list({"none", "Normal", "Pre", "NoWrap"}));
  lists_.insert(QStringLiteral("listStyle"), list({"none", "No Bullet", "Disc", "Circle", "Square", "Decimal",
                                                    "LowerRoman", "LowerAlpha", "UpperAlpha"}));
  lists_.insert(QStringLiteral("listPosition"), list({"none", "Inside", "Outside"}));
  lists_.insert(QStringLiteral("alignment"), list({"none", "Top", "TextTop", "Middle", "TextBottom", "Bottom",
                                                    "Baseline", "SubScript", "SuperScript"}));
  lists_.insert(QStringLiteral("float"), list({"none", "Left", "Right"}));
  lists_.insert(QStringLiteral("clear"), list({"none", "Left", "Right", "Both"}));
  lists_.insert(QStringLiteral("borderSize"), list({"none", "Thin", "Medium", "Thick"}));
  lists_.insert(QStringLiteral("borderStyle"), list({"none", "No Border", "Dotted", "Dashed", "Solid", "Double",
                                                      "Groove", "Ridge", "Insert", "Outset"}));
  // This list has no "none" in front, and no binding names it: cmbTags is bound as an edit, so its
  // text is kept as it stands even when it is not among the items.
  lists_.insert(QStringLiteral("tags"), tags);
}

const std::vector<TStyleControl>& TStyleEditorModel::Controls() {
  static const std::vector<TStyleControl> controls = [] {
    std::vector<TStyleControl> out;
    for (const TBinding& b : Bindings()) out.push_back(b.Control);
    return out;
  }();
  return controls;
}

// An unknown list name gives a shared empty list, so the reference is valid either way; otherwise
// it points into this model and must not outlive it.
const QStringList& TStyleEditorModel::Items(const QString& list) const {
  static const QStringList none;
  const auto it = lists_.constFind(list);
  return it == lists_.constEnd() ? none : *it;
}

// Every text control gets an entry, even an empty one, because the comparison of TStyleFields
// tells a missing entry from an empty text. Checks and radio buttons need none: not being in
// Checked means unchecked. A combo with an empty list gets an empty text from value(0).
TStyleFields TStyleEditorModel::ClearFields() const {
  TStyleFields fields;
  for (const TBinding& b : Bindings()) {
    if (b.Control.Kind == TStyleControlKind::Combo) fields.Text.insert(b.Control.Name, Items(b.Control.List).value(0));
    else if (b.Control.Kind != TStyleControlKind::Check && b.Control.Kind != TStyleControlKind::Radio)
      fields.Text.insert(b.Control.Name, QString());
  }
  return fields;
}

TStyleFields TStyleEditorModel::PopulateFields(const TStyleSheet& given) const {
  // The accessors take a style they may change, so they work on a copy of the constant one.
  TStyleSheet style = given;
  TStyleFields fields = ClearFields();
  // Set once a decoration has been checked, so that later ones are passed over.
  bool decorated = false;
  for (const TBinding& b : Bindings()) {
    const QString& name = b.Control.Name;
    switch (b.Control.Kind) {
      case TStyleControlKind::Edit: fields.Text[name] = b.Text(style); break;
      case TStyleControlKind::Number: {
        const int32_t value = b.Number(style);
        // 12 shows as "12", while zero and below show as an empty box, which ReadAllFields turns
        // into 0.
        fields.Text[name] = value > 0 ? QString::number(value) : QString();
        break;
      }
      case TStyleControlKind::Combo: {
        const QString& value = b.Text(style);
        const QStringList& items = Items(b.Control.List);
        // The item's own spelling goes into the box, so a style holding "LEFT" shows "Left" and is
        // read back as "Left".
        const auto found = std::find_if(items.begin(), items.end(), [&](const QString& item) {
          return item.compare(value, Qt::CaseInsensitive) == 0;
        });
        if (found != items.end()) fields.Text[name] = *found;
        // A font that is not installed here stays the style's font.
        else if (b.Control.List == QLatin1String("font") && !value.trimmed().isEmpty()) fields.Text[name] = value;
        break;
      }
      case TStyleControlKind::Check: {
        // Only the value 1 counts as set; any other byte a file may hold shows as unchecked.
        if (b.Flag(style) != 1) break;
        const bool decoration = kDecorations.contains(name);
        // The first decoration in table order wins: with Blink and Underline both 1, chkBlink is
        // checked and chkUnderline is not. Bold and italic pass this test whatever came before.
        if (decoration && decorated) break;
        decorated = decorated || decoration;
        fields.Checked.insert(name);
        break;
      }
      case TStyleControlKind::Radio: {
        const int32_t index = b.Number(style);
        // A number without a button checks none: in grpAnchor 2 checks "radActive" and 3 checks
        // nothing, which ReadAllFields reads as 0.
        if (index >= 0 && index < b.Control.Buttons.size()) fields.Checked.insert(b.Control.Buttons[index]);
        break;
      }
      case TStyleControlKind::Colour:
        fields.Text[name] = b.Colour == 1 ? RGBText(style.Text.Red, style.Text.Green, style.Text.Blue)
                                          : RGBText(style.Background.Red, style.Background.Green,
                                                    style.Background.Blue);
        break;
    }
  }
  return fields;
}

// Starts from a default style and fills each bound field, so the result depends on the controls
// alone and not on the style shown before. Texts are taken untrimmed, which is why SaveStyle sets
// the name again.
TStyleSheet TStyleEditorModel::ReadAllFields(const TStyleFields& fields) const {
  TStyleSheet style;
  for (const TBinding& b : Bindings()) {
    const QString& name = b.Control.Name;
    switch (b.Control.Kind) {
      case TStyleControlKind::Edit:
      case TStyleControlKind::Combo: b.Text(style) = fields.text(name); break;
      case TStyleControlKind::Number: {
        bool ok = false;
        const int value = fields.text(name).trimmed().toInt(&ok);
        // An empty box, "1.5" or a number too large for int all fail to convert and count as 0.
        b.Number(style) = ok ? value : 0;
        break;
      }
      case TStyleControlKind::Check: b.Flag(style) = fields.checked(name) ? 1 : 0; break;
      case TStyleControlKind::Radio: {
        // With no button checked the first one is assumed; if several of a group were in Checked,
        // the last in button order would win.
        int32_t index = 0;
        for (int i = 0; i < b.Control.Buttons.size(); ++i)
          if (fields.checked(b.Control.Buttons[i])) index = i;
        b.Number(style) = index;
        break;
      }
      case TStyleControlKind::Colour: {
        const QString text = fields.text(name);
        int red = -1, green = -1, blue = -1;
        // An empty box is no colour for the text as for the background, so
        // a style without one leaves the page's colour alone.
        if (!text.trimmed().isEmpty()) {
          ColourTextToRGB(text, red, green, blue);
          // Text that is no colour becomes black for the font and white for the background: "abc"
          // gives 0,0,0 or 255,255,255. ColourTextToRGB sets all components or none, so the three
          // tests below act together.
          const int failed = b.Colour == 1 ? 0 : 255;
          if (red < 0) red = failed;
          if (green < 0) green = failed;
          if (blue < 0) blue = failed;
        }
        if (b.Colour == 1) style.Text.Red = red, style.Text.Green = green, style.Text.Blue = blue;
        else style.Background.Red = red, style.Background.Green = green, style.Background.Blue = blue;
        break;
      }
    }
  }
  return style;
}

// Unchecking touches the given box alone. A box outside the decorations, such as chkBold, is
// checked without changing the others.
void TStyleEditorModel::CheckDecoration(TStyleFields& fields, const QString& box, bool checked) {
  if (!checked) {
    fields.Checked.remove(box);
    return;
  }
  if (kDecorations.contains(box))
    for (const QString& other : kDecorations) fields.Checked.remove(other);
  // Has to follow the loop, which also removes the box itself.
  fields.Checked.insert(box);
}

// The checks run from name to class or tag, and the first that fails shows its message and names
// the control to focus. Nothing is written before all of them pass and a replacement has been
// confirmed.
bool TStyleEditorModel::SaveStyle(const TStyleFields& fields, QString* focus) const {
  const QString name = fields.text(QStringLiteral("editStyleName")).trimmed();
  const auto refuse = [&](const char* text, const char* control) {
    MessageDlg(QString::fromLatin1(text), mtWarning, mbOK);
    if (focus) *focus = QString::fromLatin1(control);
    return false;
  };
  if (name.isEmpty()) return refuse("To save this style, you need to enter a Style Name.", "editStyleName");
  // The name is written inside a CSS comment, and a new one keeps clear of
  // dots, which the library's older readers cut names at; a style already in
  // the library under a dotted name is saved again under it.
  const bool newDottedName = name.contains(QLatin1Char('.')) && !StyleExists(name);
  if (newDottedName || name.contains(QLatin1Char('"')) || name.contains(QLatin1String("*/")))
    return refuse("A style name cannot hold \".\", a double quote or \"*/\".", "editStyleName");
  if (fields.text(QStringLiteral("editClass")).trimmed().isEmpty() &&
      fields.text(QStringLiteral("cmbTags")).trimmed().isEmpty())
    return refuse("To save this style, you need to enter either a Class Name or a Tag.", "editClass");
  // From here on a No to the question returns false with no control to focus, unlike a refusal.
  if (focus) focus->clear();
  // Only a ".tss" file brings up the question, as that is the file written. A ".txs" file of the
  // same name stays on disk, and LoadStyleByName prefers the new ".tss" from then on.
  if (!StyleFilePath(name, QStringLiteral(".tss")).isEmpty() &&
      MessageDlg(QStringLiteral("Replace the existing style - ") + name + QStringLiteral(" ?"), mtConfirmation,
                 mbYes | mbNo) != mrYes)
    return false;
  TStyleSheet style = ReadAllFields(fields);
  // Replaces the untrimmed text that ReadAllFields took from the box, so the name inside the file
  // matches the file's name.
  style.Name = name;
  QString error;
  // Names that cannot be file names, such as "a/b", pass the checks above and are refused here,
  // with the reason in error.
  if (!style.SaveStyleFile(&error)) {
    MessageDlg(error, mtError, mbOK);
    if (focus) *focus = QStringLiteral("editStyleName");
    return false;
  }
  return true;
}

QStringList StyleEditorTags() {
  HTMLSyntaxManager syntax;
  try {
    syntax.Load(QDir(SyntaxFolder()).filePath(QStringLiteral("HTMLSpec3_2.stx")));
  } catch (const ESyntaxError&) {
    return {};
  }
  QStringList tags;
  const THTMLSyntaxLookup* lookup = syntax.TagLookup();
  for (int i = 0; i < lookup->ElementCount(); ++i) {
    const QString name = lookup->ElementName(i);
    // Entries beginning with a slash are left out, so only the plain element names reach the tag
    // box.
    if (!name.isEmpty() && !name.startsWith(QLatin1Char('/'))) tags << name;
  }
  tags.sort(Qt::CaseInsensitive);
  return tags;
}

QStringList StyleEditorFonts() {
  // Qt's font database needs the application object, so this can be called only after that has
  // been created.
  QStringList fonts = QFontDatabase::families();
  fonts.sort(Qt::CaseInsensitive);
  return fonts;
}

}  // namespace tabrix
