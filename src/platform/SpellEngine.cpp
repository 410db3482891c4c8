/*
 * Finds the words of a text, looks them up in hunspell dictionaries and steps a cursor through the
 * unknown ones. TSpellEngine needs an open session before it takes blocks or checks words;
 * OpenSession loads the dictionaries first and then feeds the author's words into them. CheckBlock
 * cuts words with NextSpellWord and asks IsKnown, and the cursor and word length it leaves in the
 * block are what ReplaceBlockWord and NextBlockWord act on. Word lists are held in memory between
 * OpenLex and CloseLex, which writes them back.
 */
#include "platform/SpellEngine.h"

#include "platform/AppPaths.h"
#include "platform/Registry.h"
#include "platform/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell/hunspell.hxx>
#include <iconv.h>

namespace tabrix {

namespace {

// i must lie inside text. A surrogate pair gives one code point and width 2; a lone surrogate
// comes back as it is with width 1, counts as no letter, and the scan moves past it.
char32_t CodePointAt(QStringView text, int i, int& width) {
  const QChar c = text[i];
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    width = 2;
    return QChar::surrogateToUcs4(c, text[i + 1]);
  }
  width = 1;
  return c.unicode();
}

bool IsApostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }
bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiAlnum(QChar c) { return IsAsciiLetter(c) || (c >= u'0' && c <= u'9'); }
bool IsHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The length of the entity ("&name;", "&#233;", "&#xE9;") starting at i, or 0.
int EntityLength(QStringView text, int i) {
  const int n = int(text.size());
  if (i >= n || text[i] != u'&') return 0;
  int j = i + 1;
  if (j < n && text[j] == u'#') {
    ++j;
    const bool hex = j < n && (text[j] == u'x' || text[j] == u'X');
    if (hex) ++j;
    const int digits = j;
    while (j < n && (hex ? IsHexDigit(text[j]) : text[j].isDigit())) ++j;
    if (j == digits) return 0;
  } else {
    if (j >= n || !IsAsciiLetter(text[j])) return 0;
    while (j < n && IsAsciiAlnum(text[j])) ++j;
  }
  // Without the closing ';' it is no entity, so the "&" in "R&D" is plain text. For "&#233;" at i
  // = 0, j stops at 5 and the length is 6.
  return j < n && text[j] == u';' ? j + 1 - i : 0;
}

// Whatever a word may not touch: a digit or the start of an entity.
bool TouchesAfter(QStringView text, int end) {
  if (end >= text.size()) return false;
  int width = 0;
  const char32_t c = CodePointAt(text, end, width);
  return QChar::isDigit(c) || EntityLength(text, end) > 0;
}

}  // namespace

// Each run of letters is cut whole first and only then judged by its neighbours, so no part of a
// joined run is reported. In "caf&#233;s ok" the run "caf" touches the entity after it, "s" starts
// at 9 where the entity ended, and the word found is "ok" at 11.
bool NextSpellWord(QStringView text, int from, TSpellWord& word) {
  const int n = int(text.size());
  int i = std::max(0, from);
  int entityEnd = -1;
  bool afterDigit = false;
  while (i < n) {
    int width = 0;
    const char32_t c = CodePointAt(text, i, width);
    if (const int entity = EntityLength(text, i)) {
      i += entity;
      entityEnd = i;
      afterDigit = false;
      continue;
    }
    if (!QChar::isLetter(c)) {
      afterDigit = QChar::isDigit(c);
      i += width;
      continue;
    }
    const int start = i;
    int end = i;
    while (end < n) {
      int w = 0;
      const char32_t d = CodePointAt(text, end, w);
      if (QChar::isLetter(d) || (end > start && QChar::isMark(d))) {
        end += w;
        continue;
      }
      // An apostrophe stays only when a letter follows it: "don't" is one word, "dogs'" gives
      // "dogs".
      if (IsApostrophe(d) && end + w < n) {
        int w2 = 0;
        if (QChar::isLetter(CodePointAt(text, end + w, w2))) {
          end += w;
          continue;
        }
      }
      break;
    }
    const bool joined = afterDigit || entityEnd == start || TouchesAfter(text, end);
    if (!joined) {
      word.Start = start;
      word.Text = text.mid(start, end - start).toString();
      return true;
    }
    afterDigit = false;
    i = end;
  }
  return false;
}

// ---- hunspell

struct THunspellDictionaries::TDictionary {
  std::unique_ptr<Hunspell> speller;
  // Empty for UTF-8; otherwise the dictionary's own encoding.
  QByteArray encoding;

  // Typographic apostrophes become plain ones, so both spellings of "don't" are looked up alike.
  std::string Encode(const QString& word) const {
    QString normal = word;
    normal.replace(QChar(0x2019), QLatin1Char('\''));
    if (encoding.isEmpty()) return normal.toStdString();
    return Convert(normal.toUtf8(), "UTF-8", encoding.constData());
  }
  QString Decode(const std::string& text) const {
    if (encoding.isEmpty()) return QString::fromStdString(text);
    return QString::fromStdString(Convert(QByteArray::fromStdString(text), encoding.constData(), "UTF-8"));
  }
  static std::string Convert(const QByteArray& in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return in.toStdString();
    // A character takes at least one byte coming in and at most four in UTF-8, so the buffer
    // suffices. For 5 bytes in, 24 are reserved; if 4 are written, 20 are left and the resize
    // below keeps 4.
    std::string out(size_t(in.size()) * 4 + 4, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = out.size();
    // A character the other side lacks ends the text there; such a word is
    // simply not found.
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
  }
};

// Defined here because destroying the unique_ptr elements needs the complete TDictionary, which
// the header only declares.
THunspellDictionaries::THunspellDictionaries() = default;
THunspellDictionaries::~THunspellDictionaries() = default;

bool THunspellDictionaries::Load(const QString& name, const QStringList& folders) {
  for (const QString& folder : folders) {
    const QString aff = QDir(folder).filePath(name + QStringLiteral(".aff"));
    const QString dic = QDir(folder).filePath(name + QStringLiteral(".dic"));
    if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile()) continue;
    auto dictionary = std::make_unique<TDictionary>();
    dictionary->speller =
        std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    const QByteArray encoding = QByteArray::fromStdString(dictionary->speller->get_dict_encoding()).toUpper();
    if (encoding != "UTF-8" && encoding != "UTF8") dictionary->encoding = encoding;
    dictionaries_.push_back(std::move(dictionary));
    return true;
  }
  return false;
}

bool THunspellDictionaries::Spell(const QString& word) const {
  for (const auto& dictionary : dictionaries_)
    if (dictionary->speller->spell(dictionary->Encode(word))) return true;
  return false;
}

// Repeats are compared after decoding, as dictionaries in different encodings can give the same
// word in different bytes. The order is that of loading, then each dictionary's own.
QStringList THunspellDictionaries::Suggest(const QString& word) const {
  QStringList all;
  for (const auto& dictionary : dictionaries_)
    for (const std::string& suggestion : dictionary->speller->suggest(dictionary->Encode(word))) {
      const QString text = dictionary->Decode(suggestion);
      if (!text.isEmpty() && !all.contains(text)) all << text;
    }
  return all;
}

// Reaches only the dictionaries loaded so far; one loaded later does not get the word.
void THunspellDictionaries::Add(const QString& word) {
  for (const auto& dictionary : dictionaries_) dictionary->speller->add(dictionary->Encode(word));
}

QStringList DefaultDictionaryFolders() {
  return {AppDir() + QStringLiteral("Spell"), QStringLiteral("/usr/share/hunspell")};
}

// "ssceam.tlx, sscebr1.clx" gives en_US, en_GB: the second part is trimmed, cut at the dot to
// "sscebr1" and loses its final 1 before the lookup.
QStringList DictionaryNamesOf(const QString& mainLexFiles) {
  static const QHash<QString, QString> codes = {
      {QStringLiteral("ssceam"), QStringLiteral("en_US")}, {QStringLiteral("sscebr"), QStringLiteral("en_GB")},
      {QStringLiteral("ssceda"), QStringLiteral("da_DK")}, {QStringLiteral("sscedu"), QStringLiteral("nl_NL")},
      {QStringLiteral("sscefi"), QStringLiteral("fi_FI")}, {QStringLiteral("sscefr"), QStringLiteral("fr_FR")},
      {QStringLiteral("sscege"), QStringLiteral("de_DE")}, {QStringLiteral("ssceit"), QStringLiteral("it_IT")},
      {QStringLiteral("sscepb"), QStringLiteral("pt_BR")}, {QStringLiteral("sscesp"), QStringLiteral("es_ES")},
      {QStringLiteral("sscesw"), QStringLiteral("sv_SE")},
  };
  QStringList names;
  for (const QString& file : mainLexFiles.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    QString code = file.trimmed().section(QLatin1Char('.'), 0, 0).toLower();
    if (code.endsWith(QLatin1Char('1'))) code.chop(1);
    const QString name = codes.value(code);
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

QString StoredMainLexFiles() {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Wintertree\\SSCE"))) return {};
  try {
    return registry.ReadString(QStringLiteral("MainLexFiles"));
  } catch (const ERegistryException&) {
    return {};
  }
}

QStringList ReadWordListFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList words;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    // A new decoder for each line keeps an error in one line from spoiling the next. Cutting the
    // raw bytes at newlines splits no character, as UTF-8 does not use that byte inside a longer
    // one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString line = decoder(raw);
    if (decoder.hasError()) continue;
    line = line.trimmed();
    if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    if (!line.isEmpty()) words << line;
  }
  return words;
}

// ---- the engine

TSpellEngine::TSpellEngine(QString mainLexFiles, QStringList folders, QString authorLex)
    : mainLexFiles_(std::move(mainLexFiles)), folders_(std::move(folders)), authorLex_(std::move(authorLex)) {}

TSpellEngine::~TSpellEngine() = default;

bool TSpellEngine::LoadDictionaries() {
  for (const QString& name : DictionaryNamesOf(mainLexFiles_)) dictionaries_.Load(name, folders_);
  // The fallback is tried only when not one of the chosen languages loaded; a single missing one
  // is passed over.
  if (dictionaries_.IsEmpty()) dictionaries_.Load(QStringLiteral("en_US"), folders_);
  return !dictionaries_.IsEmpty();
}

// Does nothing when a session is open. When no dictionary loads, sid_ stays 0 and a later call
// tries again. The author's words come last because AcceptWord reaches only dictionaries already
// loaded.
void TSpellEngine::OpenSession() {
  if (sid_ >= 1) return;
  if (!LoadDictionaries()) return;
  sid_ = 1;
  if (!authorLex_.isEmpty())
    for (const QString& word : ReadWordListFile(authorLex_)) AcceptWord(word);
}

// Checks, suggestions and added words all pass through these three virtual methods, so a derived
// class can put another source behind them.
bool TSpellEngine::IsKnown(const QString& word) { return dictionaries_.Spell(word); }
QStringList TSpellEngine::SuggestWords(const QString& word) { return dictionaries_.Suggest(word); }
void TSpellEngine::AcceptWord(const QString& word) { dictionaries_.Add(word); }

// Null for a number out of range or closed. The pointer goes into blocks_ and must not be kept
// across OpenBlock, which may grow the vector.
TSpellEngine::TBlock* TSpellEngine::Block(int block) {
  return block >= 0 && block < int(blocks_.size()) && blocks_[size_t(block)].open ? &blocks_[size_t(block)] : nullptr;
}

const TSpellEngine::TBlock* TSpellEngine::Block(int block) const {
  return const_cast<TSpellEngine*>(this)->Block(block);
}

// Takes the lowest closed slot before growing: with 0 and 1 open, closing 0 makes the next block 0
// again. So a number must not be used after CloseBlock.
int TSpellEngine::OpenBlock(const QString& text) {
  if (sid_ < 1) return ssceBadSession;
  size_t slot = 0;
  while (slot < blocks_.size() && blocks_[slot].open) ++slot;
  if (slot == blocks_.size()) blocks_.emplace_back();
  blocks_[slot] = TBlock{text, 0, 0, true};
  return int(slot);
}

// Known words are passed with the local from; the block changes only with a result. For "a wrng
// word", with "a" known, the cursor goes to 2 and wordLength to 4.
int TSpellEngine::CheckBlock(int block, QString& word) {
  TBlock* b = Block(block);
  if (!b) return ssceBadBlock;
  TSpellWord next;
  int from = b->cursor;
  while (NextSpellWord(b->text, from, next)) {
    if (!IsKnown(next.Text)) {
      b->cursor = next.Start;
      b->wordLength = int(next.Text.size());
      word = next.Text;
      return ssceMisspelledWord;
    }
    from = next.End();
  }
  b->cursor = int(b->text.size());
  b->wordLength = 0;
  word.clear();
  return ssceEndOfBlock;
}

int TSpellEngine::GetBlockInfo(int block) const {
  const TBlock* b = Block(block);
  return b ? b->cursor : ssceBadBlock;
}

QString TSpellEngine::BlockText(int block) const {
  const TBlock* b = Block(block);
  return b ? b->text : QString();
}

void TSpellEngine::ReplaceBlockWord(int block, const QString& replacement) {
  TBlock* b = Block(block);
  if (!b) return;
  b->text.replace(b->cursor, b->wordLength, replacement);
  // NextBlockWord steps over the new length: after "wrng" becomes "wrong" the cursor goes from 2
  // to 7, past the replacement, which is thus not checked again.
  b->wordLength = int(replacement.size());
}

void TSpellEngine::NextBlockWord(int block) {
  TBlock* b = Block(block);
  if (!b) return;
  b->cursor += b->wordLength;
  b->wordLength = 0;
}

// Frees the text and the number; the slot itself stays, so the numbers of other blocks still hold.
void TSpellEngine::CloseBlock(int block) {
  if (TBlock* b = Block(block)) *b = TBlock{};
}

int TSpellEngine::CheckWord(const QString& word) {
  if (sid_ < 1) return ssceBadSession;
  return IsKnown(word) ? 0 : ssceMisspelledWord;
}

int TSpellEngine::Suggest(const QString& word, QStringList& suggestions) {
  if (sid_ < 1) return ssceBadSession;
  suggestions = SuggestWords(word).mid(0, 16);
  return int(suggestions.size());
}

int TSpellEngine::CreateLex(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // Append creates a missing file and leaves the words of an existing one in place.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return ssceFileOpenError;
  return 0;
}

int TSpellEngine::OpenLex(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return ssceFileOpenError;
  file.close();
  const int lex = nextLex_++;
  lexes_.insert(lex, TLex{path, ReadWordListFile(path)});
  return lex;
}

int TSpellEngine::AddToLex(int lex, const QString& word) {
  const auto found = lexes_.find(lex);
  if (found == lexes_.end()) return ssceBadLex;
  if (!found->words.contains(word)) found->words << word;
  // Also done for a word already listed, since OpenLex reads a list without passing its words to
  // the dictionaries.
  AcceptWord(word);
  return 0;
}

int TSpellEngine::CloseLex(int lex) {
  // take gives an empty TLex for an unknown number; an open list has a path, since OpenLex cannot
  // open a file without a name.
  const TLex list = lexes_.take(lex);
  if (list.path.isEmpty()) return ssceBadLex;
  QString text;
  for (const QString& word : list.words) text += word + QLatin1Char('\n');
  return SaveFileAtomically(list.path, text.toUtf8()) ? 0 : ssceFileOpenError;
}

}  // namespace tabrix
