/*
 * Writes a document model out as lines of text by walking it depth first. DumpDocument starts with
 * the title line, hands the section list to DumpCell and then adds forms, image maps and anchors.
 * DumpCell and DumpSection call each other, so a table nested in a cell goes through the same code
 * as one at the top, only with a larger depth. The functions that add lines append to the one list
 * they are given, so the order of the calls is the order of the output.
 */
#include "scout/uScoutDump.h"

#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"
#include "scout/uScoutTables.h"

namespace tabrix::scout {

namespace {

QString Indent(int depth) { return QString(2 * depth, QLatin1Char(' ')); }

QString Quoted(const QString& text) { return QuotedText(text); }

// A run stores only where it starts, so its text reaches to the start of the next run, or to the
// end of the section for the last one. With the text "abcdef" and runs at 0 and 4, the first line
// shows "abcd" and the second "ef". The index must be that of an existing run.
QString RunLine(const TSection& section, int index) {
  const TFontObj found = section.FontRuns[index];
  const TFontObj* run = &found;
  const int32_t end =
      index + 1 < section.FontRuns.Count() ? section.FontRuns[index + 1].Pos : static_cast<int32_t>(section.Text().size());
  const TMyFont& font = run->Font();
  // The length is held at 0 or more because mid() takes a negative length to mean everything up to
  // the end.
  QString line = QStringLiteral("TFontObj %1 face=%2 size=%3")
                     .arg(Quoted(section.Text().mid(run->Pos, qMax(0, end - run->Pos)).toString()), Quoted(font.Name))
                     .arg(font.Size);
  if (font.Bold) line += QStringLiteral(" bold");
  if (font.Italic) line += QStringLiteral(" italic");
  if (font.Underline) line += QStringLiteral(" underline");
  if (run->Script == 1) line += QStringLiteral(" sub");
  if (run->Script == 2) line += QStringLiteral(" sup");
  // A negative colour is passed on unchanged; from the others kPaletteRelative is masked out
  // first, so a colour prints the same with or without it.
  line += QStringLiteral(" color=") + ColorName(font.Color < 0 ? font.Color : (font.Color & ~kPaletteRelative));
  if (!run->Link().URL.isEmpty()) line += QStringLiteral(" link=") + Quoted(run->Link().URL);
  if (!run->Link().Target.isEmpty()) line += QStringLiteral(" target=") + Quoted(run->Link().Target);
  return line;
}

// Sections get the depth as it was passed in, so the caller decides how far the content is
// indented. An empty cell adds no line.
void DumpCell(const TCell& cell, int depth, QStringList& lines) {
  for (const auto& section : cell) DumpSection(*section, depth, lines);
}

// The attributes come before the quoted text, and those that are off or zero are left out to keep
// the lines short. Font runs and then images follow one level deeper. The name comes from
// ClassName(), so list items share this code with plain sections.
void DumpTextSection(const TSection& section, int depth, QStringList& lines) {
  QString line = Indent(depth) + QLatin1String(section.ClassName()) +
                 QStringLiteral(" level=%1 align=%2").arg(int(section.ListLevel())).arg(section.Alignment());
  if (const auto* item = dynamic_cast<const TOListItem*>(&section)) {
    line += QStringLiteral(" number=%1").arg(item->ItemNumber);
  }
  if (const auto* item = dynamic_cast<const TUListItem*>(&section); item && item->NoMarker()) {
    line += QStringLiteral(" nomarker");
  }
  if (section.ClearMode() != 0) line += QStringLiteral(" clear=%1").arg(section.ClearMode());
  lines << line + QLatin1Char(' ') + Quoted(section.Text().toString());
  for (int i = 0; i < section.FontRuns.Count(); ++i) lines << Indent(depth + 1) + RunLine(section, i);
  for (const auto& image : section.ImageList()) {
    lines << Indent(depth + 1) + QStringLiteral("TImageObj src=") + Quoted(image->Source());
  }
}

// Only list boxes and text areas get lines of their own below the control, one for each option or
// initial line; other controls end after their first line.
void DumpControl(const TFormControlObj& control, int depth, QStringList& lines) {
  QString line = Indent(depth) + QLatin1String(control.ClassName()) + QStringLiteral(" name=") + Quoted(control.Name) +
                 QStringLiteral(" value=") + Quoted(control.Value);
  // The mark shows InitChecked, the state the control starts with.
  if (const auto* check = dynamic_cast<const TCheckBoxFormControlObj*>(&control); check && check->InitChecked) {
    line += QStringLiteral(" checked");
  }
  lines << line;
  if (const auto* list = dynamic_cast<const TListBoxFormControlObj*>(&control)) {
    for (const auto& [text, option] : list->Options) {
      QString optionLine = Indent(depth + 1) + QStringLiteral("TOptionObj ") + Quoted(text) + QStringLiteral(" value=") +
                           Quoted(option.OptionValue);
      if (option.IsSelected) optionLine += QStringLiteral(" selected");
      lines << optionLine;
    }
  } else if (const auto* area = dynamic_cast<const TTextAreaFormControlObj*>(&control)) {
    for (const QString& text : area->InitialLines) lines << Indent(depth + 1) + QStringLiteral("line ") + Quoted(text);
  }
}

}  // namespace

QString QuotedText(const QString& text) {
  QString result = QStringLiteral("\"");
  for (const QChar c : text) {
    // The two markers are tested first so that they get their names whatever their codes are.
    if (c.unicode() == kImageMarker) {
      result += QStringLiteral("[img]");
    } else if (c.unicode() == kFormControlMarker) {
      result += QStringLiteral("[ctl]");
    } else if (c.unicode() < 32 || c == u'\\' || c == u'"') {
      // Two hex digits are enough, as the largest code that gets here is the backslash: a tab
      // becomes \x09, a quote \x22, a backslash \x5c. Line feeds are escaped too, so a quoted text
      // cannot break its node's line in two.
      result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      result += c;
    }
  }
  return result + QLatin1Char('"');
}

// The first cast that succeeds decides the output, so a class derived from one of those tested
// needs its own branch ahead of its base. A section that matches none still gets a line, the plain
// TSectionBase one, and its content is not shown.
void DumpSection(const TSectionBase& section, int depth, QStringList& lines) {
  if (const auto* text = dynamic_cast<const TSection*>(&section)) {
    DumpTextSection(*text, depth, lines);
  } else if (const auto* table = dynamic_cast<const ThtmlTable*>(&section)) {
    QString line = Indent(depth) + QStringLiteral("ThtmlTable align=%1").arg(table->Alignment);
    if (table->HasBorder) line += QStringLiteral(" border");
    // A width of 0 or less is left out. A width of 50 prints as width=50, or as width=50% when it
    // is a percentage.
    if (table->SpecWidth > 0) {
      line += QStringLiteral(" width=%1%2").arg(table->SpecWidth).arg(table->SpecWidthIsPercent ? "%" : "");
    }
    lines << line;
    // The caption may be null or have an empty cell, and neither gets a line. It is written ahead
    // of the rows even when it belongs below the table; only the word "bottom" tells the two
    // apart.
    if (table->Caption && table->Caption->Cell.Count() > 0) {
      lines << Indent(depth + 1) + (table->CaptionOnTop ? QStringLiteral("caption") : QStringLiteral("caption bottom"));
      DumpCell(table->Caption->Cell, depth + 2, lines);
    }
    // Each level of the table goes one step deeper: for a table at depth 1, indented by two
    // spaces, rows get four, cells six and the sections in a cell eight.
    for (const auto& row : table->Rows) {
      lines << Indent(depth + 1) + QStringLiteral("TCellList");
      for (const auto& cell : *row) {
        QString cellLine = Indent(depth + 2) + QStringLiteral("TCellObj colspan=%1 rowspan=%2 valign=%3")
                                                   .arg(int{cell->ColSpan})
                                                   .arg(cell->RowSpan)
                                                   .arg(cell->VAlign);
        if (cell->SpecWidth > 0) {
          cellLine += QStringLiteral(" width=%1%2").arg(cell->SpecWidth).arg(cell->SpecWidthIsPercent ? "%" : "");
        }
        if (cell->HasBgColor) cellLine += QStringLiteral(" bgcolor=") + ColorName(cell->BgColor);
        lines << cellLine;
        DumpCell(cell->Cell, depth + 3, lines);
      }
    }
  } else if (const auto* heading = dynamic_cast<const THeadingSpace*>(&section)) {
    lines << Indent(depth) + QStringLiteral("THeadingSpace level=%1").arg(heading->HeadingLevel);
  } else if (const auto* rule = dynamic_cast<const THorzLine*>(&section)) {
    QString line = Indent(depth) + QStringLiteral("THorzLine size=%1").arg(rule->RuleSize);
    // Unlike the widths of tables and cells, a rule width of 0 is printed; only a negative one is
    // left out.
    if (rule->RuleWidth >= 0) line += QStringLiteral(" width=%1%2").arg(rule->RuleWidth).arg(rule->RuleWidthIsPercent ? "%" : "");
    lines << line;
  } else if (dynamic_cast<const TParagraphSpace*>(&section)) {
    lines << Indent(depth) + QStringLiteral("TParagraphSpace");
  } else if (dynamic_cast<const TPage*>(&section)) {
    lines << Indent(depth) + QStringLiteral("TPage");
  } else {
    lines << Indent(depth) + QStringLiteral("TSectionBase");
  }
}

// The title line stands at depth 0, so sections, forms, maps and anchors start at depth 1 as its
// children, and controls and map areas at depth 2.
QStringList DumpDocument(const TSectionList& document, const QString& title, const TAnchorList& anchors) {
  QStringList lines;
  lines << QStringLiteral("TSectionList title=") + Quoted(title);
  DumpCell(document, 1, lines);
  for (const auto& form : document.FormList) {
    lines << Indent(1) + QStringLiteral("ThtmlForm method=") + Quoted(form->Method) + QStringLiteral(" action=") +
                 Quoted(form->Action);
    for (const auto& control : form->Controls) DumpControl(*control, 2, lines);
  }
  for (const auto& map : document.MapList) {
    lines << Indent(1) + QStringLiteral("TMapItem name=") + Quoted(map->Name);
    for (int i = 0; i < map->Links.size(); ++i) {
      QString area = Indent(2) + QStringLiteral("area link=") + Quoted(map->Links.at(i));
      // Targets may be shorter than Links: value(i) gives an empty string past the end, and at(i),
      // which needs a valid index, is reached only when value(i) found something.
      if (!map->Targets.value(i).isEmpty()) area += QStringLiteral(" target=") + Quoted(map->Targets.at(i));
      lines << area;
    }
  }
  for (const TAnchor& anchor : anchors) lines << Indent(1) + QStringLiteral("anchor ") + anchor.Name;
  return lines;
}

}  // namespace tabrix::scout
