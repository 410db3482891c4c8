/*
 * Looks words up in a mythes index and data pair and turns each meaning into a named category with
 * its synonyms. Categories does the lookup and stores the synonyms under each name; Synonyms only
 * reads that store, so it answers just for names Categories has given out. Suggestions goes
 * another way: it takes the spelling engine's proposals and keeps those the thesaurus has an entry
 * for. Without thesaurus files the object still works, and its answers are empty.
 */
#include "platform/Thesaurus.h"

#include "platform/AppPaths.h"
#include "platform/SpellEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <mythes.hxx>

namespace tabrix {

namespace {

const QString kThesaurusName = QStringLiteral("th_en_US_v2");

// The engine's ending for a meaning's part of speech.
QString PartOfSpeechEnding(const QString& pos) {
  // The brackets are part of the match. Any other part of speech gets no ending, which leaves the
  // category as the bare term.
  if (pos == QLatin1String("(noun)")) return QStringLiteral(".n");
  if (pos == QLatin1String("(verb)")) return QStringLiteral(".v");
  if (pos == QLatin1String("(adj)")) return QStringLiteral(".adj");
  if (pos == QLatin1String("(adv)")) return QStringLiteral(".adv");
  return {};
}

// A term without its notes in brackets ("glad (similar term)" -> "glad").
QString WithoutNotes(QString term) {
  static const QRegularExpression notes(QStringLiteral("\\s*\\([^)]*\\)"));
  return term.remove(notes).trimmed();
}

}  // namespace

TThesaurusFiles FindThesaurusFiles(const QString& programFile) {
  QStringList folders;
  if (!programFile.isEmpty()) folders << QFileInfo(programFile).absolutePath();
  folders << AppDir() + QStringLiteral("Spell") << QStringLiteral("/usr/share/mythes");
  for (const QString& folder : folders) {
    const QString index = QDir(folder).filePath(kThesaurusName + QStringLiteral(".idx"));
    const QString data = QDir(folder).filePath(kThesaurusName + QStringLiteral(".dat"));
    // Both files must be in the same folder; one with only half the pair is passed over, so an
    // index is never joined to another folder's data. IsValid can therefore test the index alone.
    if (QFileInfo(index).isFile() && QFileInfo(data).isFile()) return {index, data};
  }
  return {};
}

TMyThesaurus::TMyThesaurus(const TThesaurusFiles& files) : speller_(std::make_unique<THunspellDictionaries>()) {
  if (files.IsValid()) {
    thes_ = std::make_unique<MyThes>(QFile::encodeName(files.index).constData(), QFile::encodeName(files.data).constData());
    // Upper case, because Lookup compares the name with "UTF-8" exactly.
    if (const char* encoding = thes_->get_th_encoding()) encoding_ = QByteArray(encoding).toUpper();
  }
  speller_->Load(QStringLiteral("en_US"), DefaultDictionaryFolders());
}

// Defined here, where MyThes and THunspellDictionaries are complete types; the header only
// declares them, and unique_ptr cannot delete an incomplete type.
TMyThesaurus::~TMyThesaurus() = default;

QList<TMyThesaurus::TMeaning> TMyThesaurus::Lookup(const QString& word) {
  QList<TMeaning> meanings;
  if (!thes_ || word.trimmed().isEmpty()) return meanings;
  // A file that names no encoding is taken as UTF-8, and one that names any other as Latin-1.
  const bool utf8 = encoding_.isEmpty() || encoding_ == "UTF-8";
  const auto encode = [utf8](const QString& text) { return utf8 ? text.toUtf8() : text.toLatin1(); };
  const auto decode = [utf8](const char* text) { return utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text); };
  // The word is tried as typed and then in lower case, "Paris" before "paris"; the first form that
  // yields a meaning ends the search.
  for (const QString& form : {word.trimmed(), word.trimmed().toLower()}) {
    const QByteArray key = encode(form);
    mentry* entries = nullptr;
    const int count = thes_->Lookup(key.constData(), int(key.size()), &entries);
    for (int i = 0; i < count; ++i) {
      const mentry& entry = entries[i];
      // The part of speech is the definition's first word; the terms
      // follow in the file's order.
      const QString definition = entry.defn ? decode(entry.defn) : QString();
      // "(adj) felicitous" gives "(adj)" and so ".adj"; with "felicitous" as the first synonym the
      // category becomes "felicitous.adj".
      const QString ending = PartOfSpeechEnding(definition.section(QLatin1Char(' '), 0, 0));
      TMeaning meaning;
      for (int j = 0; j < entry.count; ++j) {
        const QString term = decode(entry.psyns[j]);
        // This has to come before WithoutNotes, which would strip the note and let the antonym in
        // as a synonym.
        if (term.contains(QLatin1String("(antonym)"))) continue;
        const QString plain = WithoutNotes(term);
        // Compared without notes, so "glad" and "glad (similar term)" are listed once.
        if (!plain.isEmpty() && !meaning.synonyms.contains(plain)) meaning.synonyms << plain;
      }
      // A meaning left with no terms is dropped, as first() below needs at least one.
      if (meaning.synonyms.isEmpty()) continue;
      meaning.category = meaning.synonyms.first() + ending;
      meanings << meaning;
    }
    // The entries go back to the engine before the loop can break; what is kept from them has
    // already been converted into QStrings.
    if (entries) thes_->CleanUpAfterLookup(&entries, count);
    if (!meanings.isEmpty()) break;
  }
  return meanings;
}

QStringList TMyThesaurus::Categories(const QString& word) {
  QStringList categories;
  for (const TMeaning& meaning : Lookup(word)) {
    // Two meanings with one name show the first one's synonyms, as both
    // are asked for by that name.
    if (!synonyms_.contains(meaning.category)) synonyms_.insert(meaning.category, meaning.synonyms);
    categories << meaning.category;
  }
  return categories;
}

QStringList TMyThesaurus::Synonyms(const QString& category) { return synonyms_.value(category); }

bool TMyThesaurus::Knows(const QString& word) {
  if (!thes_) return false;
  const QByteArray key = word.toLower().toUtf8();
  mentry* entries = nullptr;
  const int count = thes_->Lookup(key.constData(), int(key.size()), &entries);
  // Only the count is wanted, but the entries still have to be released.
  if (entries) thes_->CleanUpAfterLookup(&entries, count);
  return count > 0;
}

// Keeps the spelling engine's order. A blank word gives an empty list without asking it.
QStringList TMyThesaurus::Suggestions(const QString& word) {
  QStringList known;
  if (word.trimmed().isEmpty()) return known;
  for (const QString& suggestion : speller_->Suggest(word.trimmed()))
    if (Knows(suggestion)) known << suggestion;
  return known;
}

}  // namespace tabrix
