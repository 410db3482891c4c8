/*
 * Reads tab-separated syntax files into trees of tags, tag pairs and colours, merges several files
 * and writes the result back as one. Load and Merge parse into a temporary manager, and
 * MergeParsed then joins its trees into the lasting ones, marking each node with the bit of the
 * file it came from. TSyntaxParser depends on record order: ATTR belongs to the last TAG, VALUE to
 * the last ATTR. Failures to read, parse or save are thrown as ESyntaxError.
 */
#include "components/uHTMLSyntaxManager.h"

#include "common/uColorText.h"
#include "platform/AtomicSave.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tabrix {

namespace {

const QString kHeader = QStringLiteral("TABRIX-SYNTAX");
// A name's position is its TSyntaxValueType number, so both must keep the same order: "URL" at
// index 4 is svtURL.
const QStringList kValueTypeNames = {"Void", "Enumerated", "String", "Integer", "URL", "Color", "Proportional Integer",
                                     "Multi Integer"};

// Tabs and line ends separate fields and records, so inside a field they must be escaped. The
// backslash is escaped too, or Unescape could not tell a written backslash from the start of an
// escape.
QString Escape(const QString& field) {
  QString out;
  out.reserve(field.size());
  for (const QChar c : field) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

QString Unescape(QStringView field) {
  QString out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    // A lone backslash at the end of the field has nothing to escape and is kept as it is.
    if (field[i] != u'\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const QChar next = field[++i];
    // A character other than t, n or r stands for itself, which also turns a doubled backslash
    // back into one.
    out += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
  }
  return out;
}

// On false, color keeps the value it had.
bool TextToColor(const QString& text, int& color) {
  if (!IsHexColorText(text)) return false;
  color = HexToColor(text);
  return true;
}

// Takes a type by name in any case or by number: "url" and "4" both give 4. Anything else, such as
// "8" or an empty field, gives -1.
int ParseValueType(const QString& text) {
  for (int i = 0; i < kValueTypeNames.size(); ++i) {
    if (QString::compare(kValueTypeNames[i], text, Qt::CaseInsensitive) == 0) return i;
  }
  bool ok = false;
  const int number = text.toInt(&ok);
  return ok && number >= 0 && number < kValueTypeNames.size() ? number : -1;
}

QString ValueTypeName(int type) {
  return type >= 0 && type < kValueTypeNames.size() ? kValueTypeNames[type] : QString::number(type);
}

// Name, children and source bits are not copied; MergeNode sees to those.
void CopyProperties(const THTMLSyntaxLookup& from, THTMLSyntaxLookup& to) {
  to.SetDescription(from.Description());
  to.SetValueType(from.ValueType());
  to.SetAlwaysRequired(from.AlwaysRequired());
  to.SetColor(from.Color());
}

// Adds what source has and target lacks; nodes both have keep target's
// properties and gain the new source bit.
void MergeNode(const THTMLSyntaxLookup& source, THTMLSyntaxLookup& target, int bit) {
  // Goes down into nodes that target already had as well, since they may lack children. If the
  // first file defines IMG with SRC and the second IMG with SRC and ALT, SRC keeps its properties
  // and ends with bits 1 and 2, while ALT is created with bit 2 alone.
  for (int i = 0; i < source.ElementCount(); ++i) {
    const THTMLSyntaxLookup& child = *source.Element(i);
    THTMLSyntaxLookup* existing = target.Lookup(child.Name());
    if (existing == nullptr) {
      existing = target.CreateChildLookup(child.Name());
      CopyProperties(child, *existing);
    }
    existing->SetSoruceFlag(existing->SoruceFlag() | bit);
    MergeNode(child, *existing, bit);
  }
}

// Reads the line-based format into an empty manager.
class TSyntaxParser {
 public:
  TSyntaxParser(HTMLSyntaxManager& out, QString path) : out_(out), path_(std::move(path)) {}

  void Parse(const QString& text) {
    const QStringList lines = text.split(u'\n');
    bool headerSeen = false;
    for (int n = 0; n < lines.size(); ++n) {
      line_ = n + 1;
      QString line = lines[n];
      if (line.endsWith(u'\r')) line.chop(1);
      // A comment needs its "#" in the first column; a "#" further on, as in a COLOR record, is
      // data.
      if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
      QStringList fields;
      // Splitting comes before unescaping, so an escaped tab stays inside its field.
      for (const QStringView field : QStringView(line).split(u'\t')) fields << Unescape(field);
      if (!headerSeen) {
        // value() gives an empty string for a missing field, so a short line is refused here
        // instead of being read out of range.
        if (fields.value(0) != kHeader || fields.value(1) != QStringLiteral("1")) Fail(QStringLiteral("not a syntax file"));
        headerSeen = true;
        continue;
      }
      Record(fields);
    }
    if (!headerSeen) Fail(QStringLiteral("not a syntax file"));
  }

 private:
  [[noreturn]] void Fail(const QString& why) const {
    throw ESyntaxError(QStringLiteral("%1, line %2: %3").arg(path_).arg(line_).arg(why));
  }

  QString Name(const QStringList& fields) const {
    const QString name = fields.value(1).trimmed();
    if (name.isEmpty()) Fail(QStringLiteral("a name is missing"));
    return name;
  }

  void Record(const QStringList& fields) {
    // Splitting gives at least one field even for a line without tabs, so index 0 exists.
    const QString& kind = fields[0];
    if (kind == u"DESCRIPTION") {
      out_.SetDescription(fields.value(1));
    } else if (kind == u"TAG") {
      // A repeated TAG goes on with the existing node: its description is replaced and further
      // attributes are added. Within one file the later record wins, while between files the one
      // read first does.
      tag_ = out_.TagLookup()->CreateChildLookup(Name(fields));
      // Without this, a VALUE straight after the TAG would land in the previous tag's attribute
      // instead of failing.
      attribute_ = nullptr;
      SetClosing(tag_->Name(), fields.value(2));
      tag_->SetDescription(fields.value(3));
    } else if (kind == u"ATTR") {
      if (tag_ == nullptr) Fail(QStringLiteral("an attribute outside a tag"));
      attribute_ = tag_->CreateChildLookup(Name(fields));
      const int type = ParseValueType(fields.value(2));
      // The attribute node exists by now, but Fail abandons the whole temporary manager, so no
      // half-read attribute reaches the real one.
      if (type < 0) Fail(QStringLiteral("unknown value type \"%1\"").arg(fields.value(2)));
      attribute_->SetValueType(type);
      attribute_->SetDescription(fields.value(3));
    } else if (kind == u"VALUE") {
      if (attribute_ == nullptr) Fail(QStringLiteral("a value outside an attribute"));
      attribute_->CreateChildLookup(Name(fields))->SetDescription(fields.value(2));
    } else if (kind == u"PAIR") {
      // A pair may name a tag that has no TAG record. The current tag stays as it was, so ATTR
      // records may follow.
      SetClosing(Name(fields), fields.value(2));
    } else if (kind == u"COLOR") {
      int color = 0;
      if (!TextToColor(fields.value(2), color)) Fail(QStringLiteral("bad colour \"%1\"").arg(fields.value(2)));
      out_.ColorValueLookup()->CreateChildLookup(Name(fields))->SetColor(color);
    }
    // Other kinds are left for later versions of the format to define.
  }

  // The presence of a pair node carries the meaning: "required" and "optional" make one, "none"
  // and an empty field add nothing and do not take away a pair made earlier.
  void SetClosing(const QString& tag, const QString& closing) {
    if (closing == u"required" || closing == u"optional") {
      out_.TagPairLookup()->AddTagPair(tag)->SetAlwaysRequired(closing == u"required");
    } else if (closing != u"none" && !closing.isEmpty()) {
      Fail(QStringLiteral("closing must be required, optional or none"));
    }
  }

  HTMLSyntaxManager& out_;
  QString path_;
  int line_ = 0;
  // These point into the trees of out_. Nodes are allocated one by one, so the pointers hold while
  // more children are added.
  THTMLSyntaxLookup* tag_ = nullptr;
  THTMLSyntaxLookup* attribute_ = nullptr;
};

QString ReadSyntaxFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw ESyntaxError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
  }
  QByteArray bytes = file.readAll();
  // The byte order mark is no part of the text, and the first field has to equal the header word
  // exactly.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes);
}

// The counterpart of the splitting in Parse: each field is escaped before the tabs are put between
// them.
QString Line(const QStringList& fields) {
  QStringList escaped;
  for (const QString& field : fields) escaped << Escape(field);
  return escaped.join(u'\t') + u'\n';
}

QString ClosingText(const THTMLSyntaxLookup* pair) {
  // Save passes the result of a lookup straight in, so null means the tag has no pair.
  if (pair == nullptr) return QStringLiteral("none");
  return pair->AlwaysRequired() ? QStringLiteral("required") : QStringLiteral("optional");
}

}  // namespace

bool IsHexColorText(const QString& text) {
  // "#FF8000" matches; the short form "#F80" and colour names do not.
  static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  return pattern.match(text).hasMatch();
}

// ---------------------------------------------------------------------------

THTMLSyntaxLookup::THTMLSyntaxLookup(QString name, THTMLSyntaxLookup* parent)
    : name_(std::move(name)), parent_(parent) {}

void THTMLSyntaxLookup::SetName(const QString& name) {
  name_ = name;
  // The parent's index is keyed by name and would still hold the old one. A root has no parent to
  // tell.
  if (parent_ != nullptr) parent_->Reindex();
}

QString THTMLSyntaxLookup::ElementName(int index) const {
  const THTMLSyntaxLookup* child = Element(index);
  return child == nullptr ? QString() : child->name_;
}

THTMLSyntaxLookup* THTMLSyntaxLookup::Element(int index) const {
  return index >= 0 && index < ElementCount() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

THTMLSyntaxLookup* THTMLSyntaxLookup::Lookup(const QString& name) const {
  const auto it = index_.constFind(Key(name));
  return it == index_.constEnd() ? nullptr : children_[static_cast<size_t>(*it)].get();
}

THTMLSyntaxLookup* THTMLSyntaxLookup::CreateChildLookup(const QString& name) {
  if (THTMLSyntaxLookup* existing = Lookup(name)) return existing;
  // The count before the insertion is the position the new child is about to take.
  index_.insert(Key(name), ElementCount());
  children_.push_back(std::make_unique<THTMLSyntaxLookup>(name, this));
  return children_.back().get();
}

void THTMLSyntaxLookup::RemoveChildLookup(const QString& name) {
  const auto it = index_.constFind(Key(name));
  if (it == index_.constEnd()) return;
  // Destroys the child with its subtree, so pointers to them end here. Later children move down
  // one place, which makes the stored positions wrong until Reindex.
  children_.erase(children_.begin() + *it);
  Reindex();
}

THTMLSyntaxLookup* THTMLSyntaxLookup::FindLookupByColor(int color) const {
  for (const auto& child : children_) {
    if (child->color_ == color) return child.get();
  }
  return nullptr;
}

// The node itself, its name and its parent link stay, which keeps pointers to the root lookups
// valid; pointers to the children do not survive.
void THTMLSyntaxLookup::Clear() {
  children_.clear();
  index_.clear();
  description_.clear();
  valueType_ = svtVoid;
  alwaysRequired_ = false;
  color_ = 0;
  sourceFlag_ = 0;
}

// Rebuilds the map from upper-cased name to position. Inserting replaces an earlier entry, so
// running from the last child to the first leaves the lowest position: with "a" at 0 and "A" at 1,
// the key ends at 0.
void THTMLSyntaxLookup::Reindex() {
  index_.clear();
  // The first of two children renamed to one name keeps being found.
  for (int i = ElementCount() - 1; i >= 0; --i) index_.insert(Key(children_[static_cast<size_t>(i)]->name_), i);
}

// ---------------------------------------------------------------------------

HTMLSyntaxManager::HTMLSyntaxManager()
    : tags_(std::make_unique<THTMLSyntaxLookup>()),
      pairs_(std::make_unique<THTMLSyntaxLookup>()),
      colors_(std::make_unique<THTMLSyntaxLookup>()) {}

void HTMLSyntaxManager::Load(const QString& path) {
  // Parsing into a separate manager means that an error is thrown before anything here has been
  // touched.
  HTMLSyntaxManager parsed;
  TSyntaxParser(parsed, path).Parse(ReadSyntaxFile(path));
  // Also empties the source list, so the loaded file gets bit 1 and its description is taken over.
  Clear();
  MergeParsed(parsed, path);
}

void HTMLSyntaxManager::Merge(const QString& path) {
  HTMLSyntaxManager parsed;
  TSyntaxParser(parsed, path).Parse(ReadSyntaxFile(path));
  MergeParsed(parsed, path);
}

void HTMLSyntaxManager::MergeParsed(const HTMLSyntaxManager& parsed, const QString& path) {
  // Only 32 sources have a bit of their own; later ones are merged unmarked.
  const int bit = sources_.size() < 32 ? static_cast<int>(1u << sources_.size()) : 0;
  // A file without a description is listed by its file name. Files past the 32nd are listed too,
  // which keeps positions and bits in step.
  sources_ << (parsed.description_.isEmpty() ? QFileInfo(path).fileName() : parsed.description_);
  if (description_.isEmpty()) description_ = parsed.description_;
  MergeNode(*parsed.tags_, *tags_, bit);
  MergeNode(*parsed.pairs_, *pairs_, bit);
  MergeNode(*parsed.colors_, *colors_, bit);
}

void HTMLSyntaxManager::Clear() {
  description_.clear();
  tags_->Clear();
  pairs_->Clear();
  colors_->Clear();
  sources_.clear();
}

// Source bits are not written, so after loading the saved file every node belongs to that one
// source.
void HTMLSyntaxManager::Save(const QString& path) const {
  QString text = QStringLiteral("# Tabrix syntax file: see docs/syntax-files.md for the format.\n");
  text += Line({kHeader, QStringLiteral("1")});
  text += Line({QStringLiteral("DESCRIPTION"), description_});
  // Reading adds a pair with each TAG record that has one, then with each
  // PAIR record. Where that would give another order than the pairs have,
  // every pair comes first as a PAIR record, in order; the TAG records
  // then find theirs already there.
  QStringList readBack;
  // Plays through the order in which reading would create the pairs. With pairs P, LI and tags LI,
  // P it gives LI, P, which differs from the order kept, so PAIR records must come first. Both
  // lists take the pair's own spelling, so a tag written in another case makes no difference.
  for (int t = 0; t < tags_->ElementCount(); ++t)
    if (pairs_->Lookup(tags_->ElementName(t))) readBack << pairs_->Lookup(tags_->ElementName(t))->Name();
  for (int p = 0; p < pairs_->ElementCount(); ++p)
    if (!tags_->Lookup(pairs_->ElementName(p))) readBack << pairs_->Element(p)->Name();
  QStringList order;
  for (int p = 0; p < pairs_->ElementCount(); ++p) order << pairs_->Element(p)->Name();
  const bool pairsFirst = readBack != order;
  if (pairsFirst) {
    for (int p = 0; p < pairs_->ElementCount(); ++p)
      text += Line({QStringLiteral("PAIR"), pairs_->Element(p)->Name(), ClosingText(pairs_->Element(p))});
  }
  for (int t = 0; t < tags_->ElementCount(); ++t) {
    const THTMLSyntaxLookup& tag = *tags_->Element(t);
    text += Line({QStringLiteral("TAG"), tag.Name(), ClosingText(pairs_->Lookup(tag.Name())), tag.Description()});
    for (int a = 0; a < tag.ElementCount(); ++a) {
      const THTMLSyntaxLookup& attribute = *tag.Element(a);
      text += Line({QStringLiteral("ATTR"), attribute.Name(), ValueTypeName(attribute.ValueType()),
                    attribute.Description()});
      for (int v = 0; v < attribute.ElementCount(); ++v) {
        text += Line({QStringLiteral("VALUE"), attribute.ElementName(v), attribute.Element(v)->Description()});
      }
    }
  }
  for (int p = 0; p < pairs_->ElementCount(); ++p) {
    const THTMLSyntaxLookup& pair = *pairs_->Element(p);
    // Pairs with a tag are already covered by the closing field of its TAG record; the rest need a
    // record of their own.
    if (!pairsFirst && tags_->Lookup(pair.Name()) == nullptr)
      text += Line({QStringLiteral("PAIR"), pair.Name(), ClosingText(&pair)});
  }
  for (int c = 0; c < colors_->ElementCount(); ++c) {
    const THTMLSyntaxLookup& color = *colors_->Element(c);
    // The "#" is needed because COLOR records are checked with IsHexColorText when read.
    text += Line({QStringLiteral("COLOR"), color.Name(), u'#' + ColorToHex(color.Color())});
  }
  QString error;
  if (!SaveFileAtomically(path, text.toUtf8(), &error)) {
    throw ESyntaxError(QStringLiteral("Cannot save \"%1\": %2").arg(path, error));
  }
}

QString HTMLSyntaxManager::SourceFlagsToString(int flag) const {
  QStringList names;
  for (int i = 0; i < sources_.size() && i < 32; ++i) {
    // Shifting as unsigned lets the 32nd source, held in the sign bit, be tested like the others.
    // A flag of 5 names the first and third sources.
    if ((static_cast<unsigned>(flag) >> i) & 1u) names << sources_[i];
  }
  return names.join(QStringLiteral(", "));
}

int HTMLSyntaxManager::AttributeType(const QString& tag, const QString& attribute) const {
  const THTMLSyntaxLookup* t = tags_->Lookup(tag);
  const THTMLSyntaxLookup* a = t == nullptr ? nullptr : t->Lookup(attribute);
  // -1 keeps an unknown attribute apart from svtVoid, which is 0.
  return a == nullptr ? -1 : a->ValueType();
}

}  // namespace tabrix
