/*
 * Converts a form field between its markup and a set of values, and holds a list's options as
 * editable rows. A model starts with TagText: FormActivate reads it into Values, the values are
 * edited, and Build writes TagText anew from them. Calling Build without FormActivate would lose
 * what the tag held. The table's box flags decide which attributes are read for a kind, while the
 * writing is left to BuildFormFieldTag.
 */
#include "tagdialogs/uFormFieldModels.h"

#include "common/uTagAttributes.h"
#include "tagdialogs/uFormFieldMarkup.h"

namespace tabrix {

const std::array<TFormFieldInfo, 10>& FormFieldTable() {
  using K = TFormFieldKind;
  // The rows must stand in the order of the enum, because FormFieldInfo uses the kind's number as
  // the index without searching or checking.
  static const std::array<TFormFieldInfo, 10> table = {{
      {K::Text, "TfrmFText", "frmFText", "Insert Text Form Element", "input", fbName | fbSize | fbMaxLength | fbValue, 103},
      {K::Password, "TfrmPassword", "frmPassword", "Insert Password Form Element", "input",
       fbName | fbSize | fbMaxLength | fbValue, 97},
      {K::Hidden, "TfrmHidden", "frmHidden", "Insert Hidden Box Form Element", "input", fbName | fbValue, 95},
      {K::CheckBox, "TfrmCheckbox", "frmCheckbox", "Insert CheckBox Form Element", "input", fbName | fbValue | fbChecked, 93},
      {K::Radio, "TfrmRadio", "frmRadio", "Insert Radio Button Form Element", "input", fbName | fbValue | fbChecked, 98},
      {K::Submit, "TfrmSubmit", "frmSubmit", "Insert Submit Button Form Element", "input", fbName | fbValue, 102},
      {K::Reset, "TfrmReset", "frmReset", "Insert Reset Button Form Element", "input", fbValue, 100},
      {K::Image, "TfrmFImage", "frmFImage", "Insert Image Form Element", "input", fbName | fbSrc, 96},
      {K::TextArea, "TfrmTextArea", "frmTextArea", "Insert Text Area Form Element", "textarea",
       fbName | fbRows | fbCols | fbValue, 105},
      {K::List, "TfrmList", "frmList", "Insert Select (List) Form Element", "select",
       fbName | fbSize | fbOptions | fbMultiple, 104},
  }};
  return table;
}

const TFormFieldInfo& FormFieldInfo(TFormFieldKind kind) { return FormFieldTable()[static_cast<size_t>(kind)]; }

// Only the double quote is replaced, since it would end the attribute value early. An ampersand
// stays as it is.
QString QuoteAttributeValue(const QString& value) {
  QString quoted = value;
  return quoted.replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

QString UnquoteAttributeValue(const QString& value) {
  QString plain = value;
  return plain.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
}

// Only the bracket that opens a textarea end tag is replaced, because that tag would close the
// field early; other markup in the text stays.
QString EscapeTextAreaText(const QString& text) {
  QString escaped = text;
  // The entity is four characters long, so the search goes on right behind it: a match at 1
  // resumes at 5, on the slash.
  for (qsizetype at = escaped.indexOf(QLatin1String("</textarea"), 0, Qt::CaseInsensitive); at >= 0;
       at = escaped.indexOf(QLatin1String("</textarea"), at + 4, Qt::CaseInsensitive))
    escaped.replace(at, 1, QLatin1String("&lt;"));
  return escaped;
}

// Undoes EscapeTextAreaText. Four characters shrink to one, so the search goes on one place
// further.
QString UnescapeTextAreaText(const QString& text) {
  QString plain = text;
  for (qsizetype at = plain.indexOf(QLatin1String("&lt;/textarea"), 0, Qt::CaseInsensitive); at >= 0;
       at = plain.indexOf(QLatin1String("&lt;/textarea"), at + 1, Qt::CaseInsensitive))
    plain.replace(at, 4, QLatin1String("<"));
  return plain;
}

QList<TListOptions> ReadListOptions(const QString& markup) {
  QList<TListOptions> options;
  QString rest = markup;
  for (;;) {
    // Positions are relative to what is left of the markup, which gets shorter with each option.
    const TTagSpan tag = FindTagNamed(rest, QStringLiteral("option"));
    if (!tag.found()) break;
    const QString optionTag = rest.mid(tag.start, tag.length());
    TListOptions option;
    option.Value = UnquoteAttributeValue(GetWholeTagAttribute(optionTag, QStringLiteral("value")));
    option.Selected = HasWholeTagAttribute(optionTag, QStringLiteral("selected"));
    const qsizetype next = rest.indexOf(QLatin1Char('<'), tag.end);
    // The text ends at the next opening bracket, be it an end tag or another option. Without one,
    // the length -1 takes all that remains.
    option.Text = rest.mid(tag.end, next < 0 ? -1 : next - tag.end);
    options.append(option);
    if (next < 0) break;
    // The bracket itself is kept, so an option tag starting there is found whole in the next
    // round. As it lies behind the current tag, the loop always advances.
    rest = rest.mid(next);
  }
  return options;
}

TFormFieldValues ReadFormField(TFormFieldKind kind, const QString& text) {
  TFormFieldValues values;
  const TFormFieldInfo& info = FormFieldInfo(kind);
  const TFormFieldSpan span = FindFormField(text, QLatin1String(info.tagName));
  // No field of this kind gives the empty values, which is how a dialog starts for a new field.
  if (!span.found()) return values;
  const QString field = text.mid(span.start, span.end - span.start);
  // The span counts from the start of the text but field starts at span.start, hence the
  // subtraction.
  const QString tag = field.left(span.openEnd - span.start);
  auto read = [&](const char* name) { return UnquoteAttributeValue(GetWholeTagAttribute(tag, QLatin1String(name))); };
  if (info.boxes & fbName) values.Name = read("name");
  if (info.boxes & fbSize) values.Size = read("size");
  if (info.boxes & fbMaxLength) values.MaxLength = read("maxlength");
  if (info.boxes & fbSrc) values.Src = read("src");
  if (info.boxes & fbRows) values.Rows = read("rows");
  if (info.boxes & fbCols) values.Cols = read("cols");
  if (info.boxes & fbChecked) values.Checked = HasWholeTagAttribute(tag, QStringLiteral("checked"));
  if (info.boxes & fbMultiple) values.Multiple = HasWholeTagAttribute(tag, QStringLiteral("multiple"));
  const QString content = field.mid(tag.size(), span.contentEnd - span.openEnd);
  // A text area has the value flag too, so it is tested first: its value is the content, not a
  // VALUE attribute.
  if (kind == TFormFieldKind::TextArea) values.Value = UnescapeTextAreaText(content);
  else if (info.boxes & fbValue) values.Value = read("value");
  if (kind == TFormFieldKind::List) values.Options = ReadListOptions(content);
  return values;
}

QString BuildFormField(TFormFieldKind kind, const TFormFieldValues& values) {
  return BuildFormFieldTag(kind, values, TFormFieldStyle{});
}

// The third column holds either "Selected" or nothing. "Y", "y" and "Selected" give the first; any
// other typing, "selected" included, clears the cell.
QString TOptionGrid::TypedCell(int column, const QString& typed) {
  if (column != 2) return typed;
  if (typed == QLatin1String("Y") || typed == QLatin1String("y") || typed == QLatin1String("Selected"))
    return QStringLiteral("Selected");
  return {};
}

bool TOptionGrid::SetCell(int row, int column, const QString& typed) {
  if (row < 0 || row >= RowCount() || column < 0 || column > 2) return false;
  QString& cell = rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  const QString now = TypedCell(column, typed);
  // The comparison uses the converted text, so typing "Y" over "Selected" counts as no change and
  // returns false.
  if (cell == now) return false;
  cell = now;
  return true;
}

void TOptionGrid::AddRow() { rows_.emplace_back(); }

bool TOptionGrid::RemoveRow() {
  // The last remaining row is never removed.
  if (rows_.size() <= 1) return false;
  rows_.pop_back();
  return true;
}

void TOptionGrid::Show(const QList<TListOptions>& options) {
  for (TRow& row : rows_) row = TRow{};
  // The grid grows to fit but doesn't shrink: two options shown in five rows leave three blank
  // ones.
  if (rows_.size() < static_cast<size_t>(options.size())) rows_.resize(static_cast<size_t>(options.size()));
  for (qsizetype i = 0; i < options.size(); ++i) {
    const TListOptions& option = options[i];
    rows_[static_cast<size_t>(i)] = {option.Value, option.Text, option.Selected ? QStringLiteral("Selected") : QString()};
  }
}

QList<TListOptions> TOptionGrid::Options() const {
  QList<TListOptions> options;
  for (const TRow& row : rows_) {
    // A row needs a value or a text to count, so one with only the selected mark is dropped.
    // Trimming serves the test alone; kept cells go out with their blanks.
    if (row[0].trimmed().isEmpty() && row[1].trimmed().isEmpty()) continue;
    options.append({row[0], row[1], !row[2].isEmpty()});
  }
  return options;
}

void TFormFieldModel::FormActivate() {
  // Line breaks in a text area belong to its value, so they stay. For the other kinds the joining
  // comes before the reading, and the values are taken from the joined tag.
  if (Kind != TFormFieldKind::TextArea) TagText = JoinFieldLines(TagText);
  Values = ReadFormField(Kind, TagText);
}

// The new tag comes from Values alone, so attributes without a box for this kind are not in it.
// RunFormField therefore hands the original field and an unedited build to MergeTagEdit along with
// this result.
void TFormFieldModel::Build() { TagText = BuildFormField(Kind, Values); }

}  // namespace tabrix
