#include "components/uHTMLTextDocument.h"

#include "platform/AtomicSave.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <algorithm>
#include <new>

namespace tabrix {

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

bool IsTagNameChar(QChar c) { return IsWordChar(c) || c == u'-' || c == u':' || c == u'.'; }

bool IsHTMLFileName(const QString& fileName) {
  static const QStringList kHTML{"htm", "html", "shtm", "shtml", "xhtml", "tpl"};
  return kHTML.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

// Marks, for each of the ascending positions, whether a numeric character
// reference written there reads back as the character: in text and in
// attribute values, not in comments, the content of SCRIPT and STYLE, tag
// and attribute names or declarations.
std::vector<bool> ReferencesReadBack(QStringView text, const std::vector<qsizetype>& positions) {
  enum TState { sText, sTagName, sInTag, sValue, sQuoted, sComment, sDeclaration, sRaw };
  std::vector<bool> fits;
  fits.reserve(positions.size());
  TState state = sText;
  QChar quote;
  QString tagName, rawEnd;
  const qsizetype n = text.size();
  size_t next = 0;
  for (qsizetype i = 0; i < n && next < positions.size(); ++i) {
    const QChar c = text[i];
    if (i == positions[next]) {
      fits.push_back(state == sText || state == sValue || state == sQuoted);
      ++next;
    }
    switch (state) {
      case sText:
        if (c != u'<' || i + 1 >= n) break;
        if (text.mid(i, 4) == QLatin1String("<!--")) {
          state = sComment;
          i += 3;
        } else if (text[i + 1] == u'!' || text[i + 1] == u'?') {
          state = sDeclaration;
        } else if (text[i + 1].isLetter() || text[i + 1] == u'/') {
          state = sTagName;
          tagName.clear();
        }
        break;
      case sTagName:
        if (c.isSpace() || c == u'>') {
          state = sInTag;
          --i;  // the tag may end here
        } else {
          tagName.append(c.toLower());
        }
        break;
      case sInTag:
        if (c == u'=') {
          qsizetype v = i + 1;
          while (v < n && text[v].isSpace() && v != positions[next]) ++v;
          i = v - 1;
          if (v < n && (text[v] == u'"' || text[v] == u'\'')) {
            quote = text[v];
            state = sQuoted;
            i = v;
          } else {
            state = sValue;
          }
        } else if (c == u'>') {
          state = tagName == QLatin1String("script") || tagName == QLatin1String("style") ? sRaw : sText;
          rawEnd = QStringLiteral("</") + tagName;
        }
        break;
      case sValue:
        if (c.isSpace()) state = sInTag;
        if (c == u'>') {
          state = sInTag;
          --i;
        }
        break;
      case sQuoted:
        if (c == quote) state = sInTag;
        break;
      case sComment:
        if (c == u'>' && text.mid(i - 2, 3) == QLatin1String("-->")) state = sText;
        break;
      case sDeclaration:
        if (c == u'>') state = sText;
        break;
      case sRaw:
        if (c == u'<' && text.mid(i, rawEnd.size()).compare(rawEnd, Qt::CaseInsensitive) == 0) {
          state = sTagName;
          tagName.clear();
        }
        break;
    }
  }
  fits.resize(positions.size(), false);
  return fits;
}

// The text with every character at the positions (a surrogate pair gives
// both of its halves) written as a decimal character reference.
QString WithReferences(const QString& text, const std::vector<qsizetype>& positions) {
  QString out;
  out.reserve(text.size() + 8 * static_cast<qsizetype>(positions.size()));
  qsizetype from = 0;
  for (size_t k = 0; k < positions.size(); ++k) {
    const qsizetype at = positions[k];
    out.append(QStringView(text).mid(from, at - from));
    char32_t code = text[at].unicode();
    from = at + 1;
    if (text[at].isHighSurrogate() && k + 1 < positions.size() && positions[k + 1] == at + 1 &&
        text[at + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[at], text[at + 1]);
      from = at + 2;
      ++k;
    }
    out.append(QStringLiteral("&#%1;").arg(static_cast<uint>(code)));
  }
  out.append(QStringView(text).mid(from));
  return out;
}

}  // namespace

HTMLTextDocument::HTMLTextDocument(QObject* parent) : QObject(parent), undo_(*this) {}

HTMLTextDocument::~HTMLTextDocument() = default;

void HTMLTextDocument::LoadFromFile(const QString& fileName) {
  const std::unique_ptr<TReadDocumentText> read = ReadText(fileName);
  Adopt(*read);
}

std::unique_ptr<TReadDocumentText> HTMLTextDocument::ReadText(const QString& fileName) {
  auto read = std::make_unique<TReadDocumentText>();
  QFile file(fileName);
  bool tooLarge = false;
  if (!file.open(QIODevice::ReadOnly) || !read->Store.ReadEncodedText(file, read->Encoding, read->EOLType, &tooLarge)) {
    if (tooLarge) throw EDocumentError(TooLargeToReadText(fileName));
    throw EDocumentError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
  }
  read->Elements.Build(read->Store);
  return read;
}

void HTMLTextDocument::Adopt(TReadDocumentText& read) {
  const int oldLength = Length();
  // What can run out of memory comes before the text is taken.
  const QString text = Listened() ? read.Store.Text() : QString();
  undo_.Reset();
  std::swap(store_, read.Store);
  std::swap(elements_, read.Elements);
  encoding_ = read.Encoding;
  eolType_ = read.EOLType;
  Tell(0, oldLength, text, Length());
}

HTMLTextDocument::TEncoded HTMLTextDocument::Encode(const QString& kindName) const {
  TEncoded encoded;
  const QString text = FromWindowsLineEnds(Text(), eolType_);
  std::vector<qsizetype> unfit;
  encoded.bytes = EncodeText(text, encoding_, &unfit);
  if (unfit.empty()) return encoded;
  const bool html = IsHTMLFileName(kindName);
  const std::vector<bool> fits = html ? ReferencesReadBack(text, unfit) : std::vector<bool>(unfit.size(), false);
  encoded.complete = std::find(fits.begin(), fits.end(), false) == fits.end();
  if (encoded.complete) encoded.bytes = EncodeText(WithReferences(text, unfit), encoding_);
  return encoded;
}

bool HTMLTextDocument::NeedsUnicodeToSave(const QString& kindName) const { return !Encode(kindName).complete; }

void HTMLTextDocument::SaveToFile(const QString& fileName, const QString& kindName) const {
  // The text goes to the file straight from the store, encoded on the way.
  // Only a text holding characters its encoding cannot hold is built whole,
  // to be looked at again below; its partial file is then gone.
  bool unfit = false;
  QString error;
  const bool saved = store_.SaveAtomically(fileName, encoding_, eolType_, unfit, &error);
  if (saved) return;
  if (!unfit) throw EDocumentError(QStringLiteral("Cannot save \"%1\": %2").arg(fileName, error));
  const TEncoded encoded = Encode(kindName.isEmpty() ? fileName : kindName);
  if (!encoded.complete) {
    throw EDocumentError(QStringLiteral("Cannot save \"%1\": it holds characters its encoding cannot hold.").arg(fileName));
  }
  const QByteArray& bytes = encoded.bytes;
  if (!SaveFileAtomically(fileName, bytes, &error)) {
    throw EDocumentError(QStringLiteral("Cannot save \"%1\": %2").arg(fileName, error));
  }
}

void HTMLTextDocument::SetText(const QString& text) { ReplaceText(0, Length(), text, undo::Replace); }

void HTMLTextDocument::ReplaceText(int Start, int Count, const QString& Text, const QString& Description) {
  Start = std::clamp(Start, 0, Length());
  Count = std::clamp(Count, 0, Length() - Start);
  if (Count == 0 && Text.isEmpty()) return;
  QString description = Description;
  if (description.isEmpty()) description = Count == 0 ? undo::Typing : Text.isEmpty() ? undo::Delete : undo::Replace;
  const QString removed = store_.Range(Start, Start + Count);
  try {
    undo_.Prepare(description, removed.size(), Text.size());
    Change(Start, Count, Text, removed, [&] { undo_.Record(Start, removed, Text); });
  } catch (...) {
    undo_.Unprepare();
    throw;
  }
}

void HTMLTextDocument::InsertText(const QString& Text, int Position, const QString& Description) {
  ReplaceText(Position, 0, Text, Description);
}

bool HTMLTextDocument::Listened() const {
  // Building the changed text as a string is only worth it for a listener.
  static const QMetaMethod changed = QMetaMethod::fromSignal(&HTMLTextDocument::Changed);
  return isSignalConnected(changed);
}

void HTMLTextDocument::ApplyChange(int start, int count, QStringView text) {
  Change(start, count, text, store_.Range(start, start + count), [] {});
}

// Whatever can run out of memory is made while the old text can still go
// back: the store changes whole or not at all, the elements follow it whole
// or the store goes back, and only then come the record of the change
// (whose room was taken before) and the news. So view, document and
// history never part.
template <class Record>
void HTMLTextDocument::Change(int start, int count, QStringView text, QStringView removed, Record&& record) {
  const QString inserted = Listened() ? text.toString() : QString();
  TTextStore::TReplaced replaced = store_.Replace(start, count, text);
  try {
    // Over most of the text a fresh split is cheaper than a local one.
    if (std::max<qsizetype>(count, text.size()) > Length() / 2) {
      elements_.Build(store_);
    } else {
      elements_.Update(store_, start, count, text, removed);
    }
  } catch (...) {
    store_.PutBack(std::move(replaced));
    throw;
  }
  record();
  Tell(start, count, inserted, static_cast<int>(text.size()));
}

void HTMLTextDocument::Tell(int start, int count, const QString& inserted, int insertedLength) {
  ++revision_;
  if (Listened()) emit Changed(start, count, inserted);
  emit Replaced(start, count, insertedLength);
}

void HTMLTextDocument::ApplyEach(const std::vector<int>& starts, int count, QStringView texts, int length) {
  ApplyEach(starts, count, texts, length, nullptr, [] {});
}

template <class Record>
void HTMLTextDocument::ApplyEach(const std::vector<int>& starts, int count, QStringView texts, int length,
                                 QString* removed, Record&& record) {
  if (starts.empty()) return;
  const int spanStart = starts.front();
  const int spanCount = starts.back() + count - spanStart;
  const int spanInserted = spanCount + static_cast<int>(starts.size()) * (length - count);
  TTextStore::TReplaced replaced = store_.ReplaceEach(starts, count, texts, length, removed);
  QString inserted;
  try {
    if (Listened()) inserted = store_.Range(spanStart, spanStart + spanInserted);
    // One update of the elements for all places; over most of the text a
    // fresh split is cheaper than a local one.
    if (std::max(spanCount, spanInserted) > Length() / 2) {
      elements_.Build(store_);
    } else {
      elements_.Update(store_, spanStart, spanCount, spanInserted);
    }
  } catch (...) {
    store_.PutBack(std::move(replaced));
    throw;
  }
  record();
  Tell(spanStart, spanCount, inserted, spanInserted);
}

int HTMLTextDocument::ReplaceAll(const QString& Find, const QString& Replace, bool WholeWord, bool MatchCase,
                                 const QString& Description) {
  const int n = static_cast<int>(Find.size());
  std::vector<int> starts = store_.FindAll(Find, MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive,
                                           [&](int at) { return !WholeWord || IsWholeWord(at, n); });
  const int count = static_cast<int>(starts.size());
  if (count == 0) return 0;
  // What a case-blind search matched may differ from Find in case: then the
  // history keeps every matched text, else Find once.
  QString removed;
  try {
    undo_.Prepare(Description, MatchCase ? n : static_cast<qsizetype>(n) * count, Replace.size(), true);
    ApplyEach(starts, n, Replace, static_cast<int>(Replace.size()), MatchCase ? nullptr : &removed, [&] {
      undo_.RecordEach(std::move(starts), n, MatchCase ? QStringView(Find) : QStringView(removed), Replace);
    });
  } catch (...) {
    undo_.Unprepare();
    throw;
  }
  return count;
}

bool HTMLTextDocument::IsWholeWord(int start, int length) const {
  const bool startsWord = start == 0 || !IsWordChar(store_.At(start - 1));
  const bool endsWord = start + length >= Length() || !IsWordChar(store_.At(start + length));
  return startsWord && endsWord;
}

int HTMLTextDocument::FindString(int Start, int End, const QString& Text, bool Forward, bool WholeWord,
                                 bool MatchCase) const {
  const Qt::CaseSensitivity cs = MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int n = static_cast<int>(Text.size());
  int from = std::max(Start, 0);
  int last = std::min(End, Length() - 1);
  while (from <= last) {
    const int hit = store_.Find(from, last, Text, Forward, cs);
    if (hit < 0) return -1;
    if (!WholeWord || IsWholeWord(hit, n)) return hit;
    if (Forward) {
      from = hit + 1;
    } else {
      last = hit + n - 2;
    }
  }
  return -1;
}

void HTMLTextDocument::Reparse() { elements_.Build(store_); }

int HTMLTextDocument::GetNextWordPos(int Pos) const {
  int i = std::clamp(Pos, 0, Length());
  while (i < Length() && IsWordChar(store_.At(i))) ++i;
  while (i < Length() && !IsWordChar(store_.At(i))) ++i;
  return i;
}

int HTMLTextDocument::GetPrevWordPos(int Pos) const {
  int i = std::clamp(Pos, 0, Length());
  while (i > 0 && !IsWordChar(store_.At(i - 1))) --i;
  while (i > 0 && IsWordChar(store_.At(i - 1))) --i;
  return i;
}

int HTMLTextDocument::GetNextLinePos(int Pos) const {
  const int lf = store_.Find(std::max(Pos, 0), Length() - 1, u"\n", true, Qt::CaseSensitive);
  return lf < 0 ? Length() : lf + 1;
}

// The names are cased in a copy and the span from the first changed name to
// the last goes back as one change, so a view redraws once however many
// tags there are.
int HTMLTextDocument::ChangeTagNameCase(bool upper) {
  const QString text = Text();
  QString out;
  int copied = 0;
  int first = -1;
  int changed = 0;
  int start = 0;
  for (int pos = 0; pos < Length();) {
    const THTMLElement element = GetElementAt(pos, start);
    if (start < 0) break;
    pos = std::max(pos + 1, start + element.Length);
    if (element.Type != etTag) continue;
    int nameStart = start + 1;
    if (nameStart < pos && text[nameStart] == u'/') ++nameStart;
    int nameEnd = nameStart;
    while (nameEnd < pos && IsTagNameChar(text[nameEnd])) ++nameEnd;
    if (nameEnd == nameStart) continue;
    const QStringView name = QStringView(text).mid(nameStart, nameEnd - nameStart);
    // Looked at in place: a name already in its case costs no string.
    const QString inPlace = QString::fromRawData(name.data(), name.size());
    if (upper ? inPlace.isUpper() : inPlace.isLower()) continue;
    const QString cased = upper ? inPlace.toUpper() : inPlace.toLower();
    if (first < 0) first = nameStart;
    out.append(QStringView(text).mid(copied, nameStart - copied));
    out.append(cased);
    copied = nameEnd;
    ++changed;
  }
  if (changed > 0) ReplaceText(first, copied - first, out.mid(first), undo::TagCase);
  return changed;
}

int HTMLTextDocument::MakeAllNameUpper() { return ChangeTagNameCase(true); }

int HTMLTextDocument::MakeAllNameLower() { return ChangeTagNameCase(false); }

void HTMLTextDocument::BeginUndoGroup(const QString& Description) { undo_.BeginGroup(Description); }

void HTMLTextDocument::ContinueUndoGroup(const QString& Description, const THTMLUndoAction* Continuing) {
  undo_.BeginGroup(Description, Continuing);
}

void HTMLTextDocument::EndUndoGroup() { undo_.EndGroup(); }

void HTMLTextDocument::RevertUndoGroup() { undo_.RevertGroup(); }

}  // namespace tabrix
