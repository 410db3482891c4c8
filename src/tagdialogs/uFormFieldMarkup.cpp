/*
 * Locates a form field in markup by text search and writes a field's markup from its values. The
 * span found here serves both the splitting of a selection and the reading of a field, so its
 * offsets must keep the order start, openEnd, contentEnd, end. Writing goes by kind: each kind has
 * its own attributes, order and blanks, and quoted values pass through QuoteAttributeValue. The
 * style matters only for the NAME of password and hidden fields and for list options.
 */
#include "tagdialogs/uFormFieldMarkup.h"

#include "common/uTagAttributes.h"

namespace tabrix {

// For a bare TEXTAREA tag of 10 characters, the content "hi" and its end tag, the offsets are
// start 0, openEnd 10, contentEnd 12 and end 23. With no such tag all four stay -1.
TFormFieldSpan FindFormField(const QString& text, const QString& tagName) {
  TFormFieldSpan span;
  const TTagSpan open = FindTagNamed(text, tagName);
  if (!open.found()) return span;
  span.start = open.start;
  span.openEnd = span.contentEnd = span.end = open.end;
  // An input has no content or end tag, so its three end offsets are all the end of the opening
  // tag.
  if (tagName.compare(QLatin1String("input"), Qt::CaseInsensitive) == 0) return span;
  // The search starts behind the opening tag and ignores case, so the first end tag after it
  // closes the field.
  const qsizetype close = text.indexOf(QLatin1String("</") + tagName, open.end, Qt::CaseInsensitive);
  if (close < 0) {
    span.contentEnd = span.end = text.size();
    return span;
  }
  span.contentEnd = close;
  const qsizetype gt = text.indexOf(QLatin1Char('>'), close);
  // An end tag without its closing bracket takes the rest of the text into the field.
  span.end = gt < 0 ? text.size() : gt + 1;
  return span;
}

TSplitField SplitAtFormField(TFormFieldKind kind, const QString& text) {
  const TFormFieldSpan span = FindFormField(text, QLatin1String(FormFieldInfo(kind).tagName));
  if (!span.found()) return {text, QString(), QString()};
  // The three pieces put together give the text back unchanged, which lets a caller replace the
  // middle one alone.
  return {text.left(span.start), text.mid(span.start, span.end - span.start), text.mid(span.end)};
}

QString JoinFieldLines(const QString& text) {
  QString joined;
  joined.reserve(text.size());
  bool inTag = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Only a carriage return followed by a line feed counts as a break; either one alone is copied
    // like other characters.
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
      if (inTag) joined += QLatin1Char(' ');
      ++i;
      continue;
    }
    if (c == QLatin1Char('<')) inTag = true;
    else if (c == QLatin1Char('>')) inTag = false;
    joined += c;
  }
  return joined;
}

namespace {

// ` NAME="value"` with the value's quotes escaped.
QString Attribute(const char* name, const QString& value) {
  return QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + QuoteAttributeValue(value) + QLatin1Char('"');
}

// An empty value leaves the whole attribute out, not just its content.
QString Optional(const char* name, const QString& value) { return value.isEmpty() ? QString() : Attribute(name, value); }

QString Options(const QList<TListOptions>& options, const TFormFieldStyle& style) {
  QString text;
  for (const TListOptions& option : options) {
    // A wizard row that is blank but selected is still written.
    if (style.wizard && option.Text.isEmpty() && option.Value.isEmpty() && !option.Selected) continue;
    text += style.wizard ? QLatin1String("\r\n\t<OPTION") : QLatin1String("\r\n<OPTION");
    text += Optional("VALUE", option.Value);
    if (option.Selected) text += QLatin1String(" SELECTED");
    // The text goes out as it stands, without escaping or an end tag; ReadListOptions likewise
    // takes it up to the next opening bracket.
    text += QLatin1Char('>') + option.Text;
  }
  return text;
}

}  // namespace

QString BuildFormFieldTag(TFormFieldKind kind, const TFormFieldValues& v, const TFormFieldStyle& style) {
  using K = TFormFieldKind;
  // The check box and radio button keep their two blanks before NAME and
  // before VALUE, and the blank after each value.
  auto choice = [&](const char* type) {
    QString tag = QLatin1String("<INPUT TYPE=\"") + QLatin1String(type) + QLatin1String("\"  NAME=\"") +
                  QuoteAttributeValue(v.Name) + QLatin1String("\" ");
    if (!v.Value.isEmpty()) tag += Attribute("VALUE", v.Value) + QLatin1Char(' ');
    if (v.Checked) tag += QLatin1String("CHECKED");
    return tag + QLatin1Char('>');
  };
  // NAME is always written by the dialogs, only when given by the wizard.
  auto name = [&]() { return style.wizard ? Optional("NAME", v.Name) : Attribute("NAME", v.Name); };
  switch (kind) {
    case K::Text: {
      QString tag = QLatin1String("<INPUT TYPE=\"text\" NAME=\"") + QuoteAttributeValue(v.Name) + QLatin1String("\" ");
      // Attribute begins with a blank and the tag already ends in one, so mid(1) drops it. The
      // blank added behind keeps the next attribute apart.
      if (!v.Size.isEmpty()) tag += Attribute("SIZE", v.Size).mid(1) + QLatin1Char(' ');
      if (!v.MaxLength.isEmpty()) tag += Attribute("MAXLENGTH", v.MaxLength).mid(1) + QLatin1Char(' ');
      if (!v.Value.isEmpty()) tag += Attribute("VALUE", v.Value).mid(1);
      return tag + QLatin1Char('>');
    }
    case K::Password:
      return QLatin1String("<INPUT TYPE=\"password\"") + name() + Optional("SIZE", v.Size) +
             Optional("MAXLENGTH", v.MaxLength) + Optional("VALUE", v.Value) + QLatin1Char('>');
    case K::Hidden:
      return QLatin1String("<INPUT TYPE=\"hidden\"") + name() + Optional("VALUE", v.Value) + QLatin1Char('>');
    case K::CheckBox: return choice("checkbox");
    case K::Radio: return choice("radio");
    case K::Submit:
      // NAME is optional here in both styles, unlike in the password and hidden fields.
      return QLatin1String("<INPUT TYPE=\"submit\"") + Optional("NAME", v.Name) + Optional("VALUE", v.Value) + QLatin1Char('>');
    case K::Reset: return QLatin1String("<INPUT TYPE=\"reset\"") + Optional("VALUE", v.Value) + QLatin1Char('>');
    case K::Image:
      // SRC is written even when empty.
      return QLatin1String("<INPUT TYPE=\"image\"") + Optional("NAME", v.Name) + Attribute("SRC", v.Src) + QLatin1Char('>');
    case K::TextArea: {
      QString tag = QLatin1String("<TEXTAREA  NAME=\"") + QuoteAttributeValue(v.Name) + QLatin1String("\" ");
      // The leading blank of Attribute is kept here, so two blanks stand before ROWS, where the
      // text field has one before SIZE.
      if (!v.Rows.isEmpty()) tag += Attribute("ROWS", v.Rows) + QLatin1Char(' ');
      if (!v.Cols.isEmpty()) tag += Attribute("COLS", v.Cols) + QLatin1Char(' ');
      // The value is content, not an attribute: quotes stay as they are, and only an end tag
      // inside it needs escaping.
      return tag + QLatin1Char('>') + EscapeTextAreaText(v.Value) + QLatin1String("</TEXTAREA>");
    }
    case K::List: {
      QString tag = QLatin1String("<SELECT NAME=\"") + QuoteAttributeValue(v.Name) + QLatin1String("\" ");
      if (v.Multiple) tag += QLatin1String(" MULTIPLE ");
      if (!v.Size.isEmpty()) tag += Attribute("SIZE", v.Size).mid(1);
      return tag + QLatin1Char('>') + Options(v.Options, style) + QLatin1String("</SELECT>");
    }
  }
  // Reached only for a kind that has no case above.
  return {};
}

}  // namespace tabrix
