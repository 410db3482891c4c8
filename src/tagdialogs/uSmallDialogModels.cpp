/*
 * Moves the text of a rule, named anchor, embedded object, list or comment into editable values
 * and writes the result back as markup. Rule and list read SourceTag and write TagText; the others
 * use TagText for both. Reading has to come before writing, because the rule and the list keep a
 * snapshot of the values read, and the embed its address, against which the edited values are
 * compared. What did not change can so keep its original spelling. Cancelling an anchor, embed or
 * comment empties TagText.
 */
#include "tagdialogs/uSmallDialogModels.h"

#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "common/uTextUtils.h"
#include "document/uListStructure.h"
#include "document/uTagMarkup.h"

namespace tabrix {

namespace {

// A number as the spin boxes take it: its leading digits.
int NumberIn(const QString& text, int otherwise) {
  // The whole text is tried first, which also admits a sign. "12px" fails there but starts with a
  // digit, so its leading digits count; "abc" or an empty text gives otherwise.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (ok) return value;
  const QString trimmed = text.trimmed();
  return !trimmed.isEmpty() && trimmed[0].isDigit() ? LeadingDigitsValue(trimmed) : otherwise;
}

void SetOrRemove(QString& tag, const QString& name, const QString& value) {
  if (value.isEmpty()) RemoveWholeTagAttribute(tag, name);
  else SetWholeTagAttribute(tag, name, value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rule

QStringList TInsRuleModel::Alignments() { return {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")}; }

// An attribute missing from the tag leaves its field at the current value. With an empty SourceTag
// no snapshot is taken, and BuildRule then writes all fields into a new tag.
void TInsRuleModel::ParseRule() {
  if (SourceTag.isEmpty()) return;
  QString width = GetWholeTagAttribute(SourceTag, QStringLiteral("WIDTH")).trimmed();
  const QString align = GetWholeTagAttribute(SourceTag, QStringLiteral("ALIGN"));
  const QString size = GetWholeTagAttribute(SourceTag, QStringLiteral("SIZE"));
  if (!align.isEmpty()) {
    // Matching stores the spelling of Alignments(), so "CENTER" becomes "Center". An unknown value
    // leaves Alignment empty; the snapshot is then empty too, and BuildRule keeps the tag's own
    // value until another is chosen.
    Alignment.clear();
    for (const QString& entry : Alignments())
      if (entry.compare(align.trimmed(), Qt::CaseInsensitive) == 0) Alignment = entry;
  }
  if (!size.isEmpty()) Thickness = NumberIn(size, Thickness);
  Shade = !HasWholeTagAttribute(SourceTag, QStringLiteral("NOSHADE"));
  // Only WIDTH's own value says whether it is a percentage.
  if (width.endsWith(QLatin1Char('%'))) {
    width.chop(1);
    Percent = true;
  }
  if (!width.isEmpty()) Width = NumberIn(width, Width);
  read_ = TValues{Width, Percent, Thickness, Alignment, Shade};
}

void TInsRuleModel::BuildRule() {
  QString tag = SourceTag.isEmpty() ? QStringLiteral("<HR>") : SourceTag;
  // Only what was changed is written into a tag that was read.
  const bool read = read_ && !SourceTag.isEmpty();
  // Width and Percent are compared together, since 50 and 50% differ only in the unit. A full 100%
  // is written by leaving WIDTH out, as is a pixel width of zero or less.
  if (!read || Width != read_->Width || Percent != read_->Percent) {
    if (!Percent) SetOrRemove(tag, QStringLiteral("WIDTH"), Width <= 0 ? QString() : QString::number(Width));
    else SetOrRemove(tag, QStringLiteral("WIDTH"), Width == 100 ? QString() : QString::number(Width) + QLatin1Char('%'));
  }
  if (!read || Alignment != read_->Alignment) SetOrRemove(tag, QStringLiteral("ALIGN"), Alignment);
  if (!read || Thickness != read_->Thickness)
    SetOrRemove(tag, QStringLiteral("SIZE"), Thickness <= 0 ? QString() : QString::number(Thickness));
  if (!read || Shade != read_->Shade) {
    if (Shade) RemoveWholeTagAttribute(tag, QStringLiteral("NOSHADE"));
    else if (!HasWholeTagAttribute(tag, QStringLiteral("NOSHADE"))) SetWholeTagAttribute(tag, QStringLiteral("NOSHADE"), QString());
  }
  TagText = tag;
}

// ---------------------------------------------------------------------------
// Named anchor

bool TInternalLinkModel::Renaming() const {
  // True only when nothing but white space precedes the first tag and that tag is an A with NAME.
  // The test is cut to this one tag, so a NAME further on does not count and such text gets
  // wrapped instead.
  const TTagSpan tag = FindFirstTag(TagText);
  if (!tag.found() || !TagText.left(tag.start).trimmed().isEmpty()) return false;
  const QString first = TagText.mid(tag.start, tag.length());
  return FindTagNamed(first, QStringLiteral("a")).found() && HasWholeTagAttribute(first, QStringLiteral("NAME"));
}

void TInternalLinkModel::ParseForInternalLink() {
  Name = Renaming() ? GetWholeTagAttribute(TagText, QStringLiteral("NAME")) : QString();
}

// When renaming, only the NAME value changes and the enclosed text stays. Otherwise the whole of
// TagText becomes the content of a new anchor.
void TInternalLinkModel::CreateInternalLink() {
  if (Renaming()) {
    // A name left as it was keeps its spelling and quoting.
    if (GetWholeTagAttribute(TagText, QStringLiteral("NAME")) != Name) SetWholeTagAttribute(TagText, QStringLiteral("NAME"), Name);
    return;
  }
  TagText = QStringLiteral("<A NAME=\"") + Name + QStringLiteral("\">") + TagText + QStringLiteral("</A>");
}

void TInternalLinkModel::Close(bool ok) {
  if (ok) CreateInternalLink();
  else TagText.clear();
}

// ---------------------------------------------------------------------------
// Embed

void TEmbedModel::FormShow() {
  Item.clear();
  if (TagText.isEmpty()) return;
  // readItem_ keeps the address as read, so that Build can tell an untouched one from a newly
  // chosen path.
  Item = readItem_ = GetWholeTagAttribute(TagText, QStringLiteral("SRC"));
  Width = GetWholeTagAttribute(TagText, QStringLiteral("WIDTH"));
  Height = GetWholeTagAttribute(TagText, QStringLiteral("HEIGHT"));
}

void TEmbedModel::Build() {
  QString tag = TagText.isEmpty() ? QStringLiteral("<EMBED SRC=\"\">") : TagText;
  // Without an Item the tag stays as it is, Width and Height included. The comparison with
  // readItem_ comes first so that an address already relative is not converted again; a new local
  // path is made relative only when DocumentFile is known.
  if (!Item.isEmpty()) {
    // An address left as it was read, or a web address, goes in as it is.
    const QString src = Item == readItem_ || IsNonFileLink(Item) ? Item
                        : DocumentFile.isEmpty()                 ? PathToFileUrl(Item)
                                                                 : PathToFileUrl(MakeRelativePath(DocumentFile, Item));
    SetWholeTagAttribute(tag, QStringLiteral("SRC"), src);
    SetOrRemove(tag, QStringLiteral("WIDTH"), Width);
    SetOrRemove(tag, QStringLiteral("HEIGHT"), Height);
  }
  TagText = tag;
}

void TEmbedModel::Close(bool ok) {
  if (ok) Build();
  else TagText.clear();
}

// ---------------------------------------------------------------------------
// List

QStringList TDocListModel::TypeCaptions() { return {QStringLiteral("None"), QStringLiteral("Bulleted"), QStringLiteral("Numbered")}; }
QStringList TDocListModel::BulletCaptions() { return {QStringLiteral("Circle"), QStringLiteral("Disc"), QStringLiteral("Square")}; }
// The order is the meaning of Numbering: it must match styles in LoadList and numbers in StartTag,
// where index 3 is "I". BulletCaptions is tied to bullets in the same way.
QStringList TDocListModel::NumberingCaptions() {
  return {QStringLiteral("1, 2, 3..."), QStringLiteral("A, B, C..."), QStringLiteral("a, b, c..."),
          QStringLiteral("I, II, III..."), QStringLiteral("i, ii, iii...")};
}

// Takes one of three ways: plain text gives one item per line, a list whose structure is found
// gives its LI entries plus a snapshot, and other markup is scanned tag by tag. The markup ways
// append to Items, so they count on its being empty at the start.
void TDocListModel::LoadList() {
  const bool listMarkup = FindTagNamed(SourceTag, QStringLiteral("ul")).found() ||
                          FindTagNamed(SourceTag, QStringLiteral("ol")).found() ||
                          FindTagNamed(SourceTag, QStringLiteral("dl")).found() ||
                          FindTagNamed(SourceTag, QStringLiteral("li")).found();
  if (!listMarkup) {
    if (SourceTag.trimmed().isEmpty()) return;
    QString plain = SourceTag;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Items = plain.split(QLatin1Char('\n'));
    // A final line break would add an empty item: "a", "b" and a break give two items, not three.
    // Blank lines in between stay.
    if (Items.size() > 1 && Items.last().isEmpty()) Items.removeLast();
    return;
  }
  // In markup a line break is only white space between words.
  QString text = SourceTag;
  // The pair is replaced first so that it becomes one blank. This shortens the text, so positions
  // found in it do not fit SourceTag.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  Heading = ExtractBetween(text, QStringLiteral("<lh>"), QStringLiteral("</lh>"));
  if (FindTagNamed(text, QStringLiteral("dl")).found() && !FindTagNamed(text, QStringLiteral("li")).found()) return;
  const TTagSpan ul = FindTagNamed(text, QStringLiteral("ul"));
  const TTagSpan ol = FindTagNamed(text, QStringLiteral("ol"));
  const bool bulleted = ul.found() && (!ol.found() || ul.start < ol.start);
  qsizetype from = 0, to = text.size();
  TTagSpan list;
  if (bulleted) {
    list = ul;
    const QString tag = text.mid(ul.start, ul.length());
    Type = typeNone;
    const QString style = GetWholeTagAttribute(tag, QStringLiteral("TYPE")).trimmed().toLower();
    if (!style.isEmpty()) {
      // "SQUARE" was lowered to "square" and becomes "Square", index 2. An unknown style keeps
      // Bullet but still makes the list bulleted.
      const int at = BulletCaptions().indexOf(style[0].toUpper() + style.mid(1));
      if (at >= 0) Bullet = at;
      Type = typeBulleted;
    }
  } else if (ol.found()) {
    list = ol;
    const QString tag = text.mid(ol.start, ol.length());
    Type = typeNumbered;
    static const QStringList styles = {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("I"), QStringLiteral("i")};
    // Compared with case, because "A" and "a" are different numberings.
    const int at = styles.indexOf(GetWholeTagAttribute(tag, QStringLiteral("TYPE")).trimmed());
    if (at >= 0) Numbering = at;
    const QString start = GetWholeTagAttribute(tag, QStringLiteral("START"));
    if (!start.isEmpty()) Start = NumberIn(start, 0);
  }
  // A list element is edited as its items: each LI's text, read from the
  // page as it stands.
  const TListStructure structure = ReadListStructure(SourceTag);
  if (structure.found() && structure.name != QLatin1String("dl")) {
    for (const TListItem& item : structure.items)
      if (item.name == QLatin1String("li")) Items << ListItemLine(SourceTag, item);
    // Taken only here, after the items are complete: its presence is what sends BuildList to
    // EditedList, which pairs these Items by index with the LI entries.
    read_ = TValues{Type, Bullet, Numbering, Start, Heading, Items};
    return;
  }
  if (list.found()) {
    from = list.end;
    const qsizetype end = MatchingEndTagEnd(text, list.start, bulleted ? QStringLiteral("ul") : QStringLiteral("ol"));
    // Steps back from behind the end tag to its opening bracket, so the tag itself stays out of
    // the last item.
    if (end > 0) to = text.lastIndexOf(QLatin1Char('<'), end - 1);
  }
  // Items run from one LI of this list to the next, or to the list's end; a
  // list nested in an item stays in it, and the last item stays even when
  // nothing ends it.
  const QString rest = text.mid(from, to - from);
  QList<qsizetype> starts;  // just past each LI tag of this list
  QList<qsizetype> tags;    // where each LI tag begins
  int depth = 0;
  for (qsizetype at = rest.indexOf(QLatin1Char('<')); at >= 0; at = rest.indexOf(QLatin1Char('<'), at + 1)) {
    const bool closing = QStringView(rest).mid(at, 2) == u"</";
    const QString name = closing ? rest.mid(at + 2, 2).toLower() : QString();
    // Two letters of the name are enough here. In a list with item a, a nested list holding b, and
    // item c, depth is 1 at b, so only a and c start items.
    if (closing && (name == QLatin1String("ul") || name == QLatin1String("ol"))) {
      --depth;
      continue;
    }
    const TTagSpan tag = FindFirstTag(rest, at);
    // A bracket that begins no tag, as in "a < b", is passed over as text.
    if (!tag.found() || tag.start != at) continue;
    const QString opened = rest.mid(at, tag.length());
    if (FindTagNamed(opened, QStringLiteral("ul")).found() || FindTagNamed(opened, QStringLiteral("ol")).found()) ++depth;
    else if (depth <= 0 && FindTagNamed(opened, QStringLiteral("li")).found()) {
      tags << at;
      starts << tag.end;
    }
  }
  for (qsizetype i = 0; i < starts.size(); ++i) {
    const qsizetype end = i + 1 < tags.size() ? tags[i + 1] : rest.size();
    Items << rest.mid(starts[i], end - starts[i]).trimmed();
  }
}

// Indexes are clamped, so a Numbering of 9 is written as the last style. Numbered with Numbering 3
// and Start 5 gives START="5" TYPE="I"; a Start of zero or less is left out.
QString TDocListModel::StartTag() const {
  static const char* const bullets[] = {"CIRCLE", "DISC", "SQUARE"};
  static const char* const numbers[] = {"1", "A", "a", "I", "i"};
  QString list;
  if (Type == typeNumbered) {
    list = QStringLiteral("<OL");
    if (Start > 0) list += QStringLiteral(" START=\"") + QString::number(Start) + QLatin1Char('"');
    list += QStringLiteral(" TYPE=\"") + QLatin1String(numbers[qBound(0, Numbering, 4)]) + QLatin1Char('"');
  } else {
    list = QStringLiteral("<UL");
    if (Type == typeBulleted) list += QStringLiteral(" TYPE=\"") + QLatin1String(bullets[qBound(0, Bullet, 2)]) + QLatin1Char('"');
  }
  return list + QLatin1Char('>');
}

// Needs read_ to be set and SourceTag unchanged since LoadList, because the structure is read
// again and its positions cut the source. The text before and after the list is copied through.
QString TDocListModel::EditedList() const {
  const QString& source = SourceTag;
  const TListStructure list = ReadListStructure(source);
  // Holds the values as read, so that its StartTag() gives the "before" and the current one the
  // "after" for merging into the original tag.
  TDocListModel untouched;
  untouched.Type = read_->Type;
  untouched.Bullet = read_->Bullet;
  untouched.Numbering = read_->Numbering;
  untouched.Start = read_->Start;
  const QString open = MergeStartTagEdit(source.mid(list.openStart, list.openEnd - list.openStart), untouched.StartTag(), StartTag());
  QList<TListItem> items;
  // Must filter exactly as LoadList does, or the indexes from AlignEntries would point at the
  // wrong entries.
  for (const TListItem& item : list.items)
    if (item.name == QLatin1String("li")) items << item;
  const qsizetype itemsStart = items.isEmpty() ? list.closeStart : items.first().start;
  QString between = source.mid(list.openEnd, itemsStart - list.openEnd);
  if (Heading != read_->Heading)
    between = SetListHeading(between, Heading, QStringLiteral("\r\n<LH>") + Heading + QStringLiteral("</LH><BR>"));
  QString out = source.left(list.openStart) + open + between;
  // Items the user left alone keep their markup; an edited one its LI tag.
  WalkAlignedEntries(
      AlignEntries(read_->Items, Items), items.size(),
      [&](qsizetype j, int i) {
        // A negative i means a new item with no source behind it. The others are copied from the
        // source when the text is equal, and otherwise have their text replaced within it.
        if (i < 0) out += QStringLiteral("<LI>") + Items[j] + QStringLiteral("\r\n");
        else if (Items[j] == read_->Items[i]) out += source.mid(items[i].start, items[i].end - items[i].start);
        else out += ReplaceItemText(source, items[i], Items[j]);
      },
      [&](int i) { out += RemovedItemRest(source, items[i]); });
  // What follows the last item up to the end tag (a comment, a blank) stays.
  QString close = source.mid(list.closeStart, list.closeEnd - list.closeStart);
  const QString name = Type == typeNumbered ? QStringLiteral("OL") : QStringLiteral("UL");
  // The end tag has to follow a change of type: behind the two characters "</", ul is replaced by
  // OL. A matching name keeps its spelling, and a list without an end tag gets none.
  if (list.name.compare(name, Qt::CaseInsensitive) != 0 && close.startsWith(QLatin1String("</")))
    close.replace(2, list.name.size(), name);
  return out + close + source.mid(list.closeEnd);
}

// Without a snapshot the list is written from the fields alone, and no markup of SourceTag is
// carried over except what the items hold.
void TDocListModel::BuildList() {
  if (read_) {
    TagText = EditedList();
    return;
  }
  QString list = StartTag() + QStringLiteral("\r\n");
  if (!Heading.isEmpty()) list += QStringLiteral("<LH>") + Heading + QStringLiteral("</LH><BR>\r\n");
  for (const QString& item : Items) list += QStringLiteral("<LI>") + item + QStringLiteral("\r\n");
  list += Type == typeNumbered ? QStringLiteral("</OL>") : QStringLiteral("</UL>");
  TagText = list;
}

// ---------------------------------------------------------------------------
// Comment

QString TCommentModel::MemoText() const {
  const QString text = TagText;
  const qsizetype open = text.indexOf(QStringLiteral("<!--"));
  const qsizetype close = text.lastIndexOf(QStringLiteral("-->"));
  // The opening mark is four characters long, so a closing mark found less than four after it
  // would overlap it. Such text, or text lacking either mark, is shown as it is.
  if (open < 0 || close < open + 4) return text;
  return ToggleComment(text);
}

void TCommentModel::Close(bool ok, const QString& memo) { TagText = ok ? QStringLiteral("<!--") + memo + QStringLiteral("-->") : QString(); }

}  // namespace tabrix
