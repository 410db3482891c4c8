#pragma once
// The thesaurus: the meanings of a word as categories, each category's
// synonyms, and suggestions for a word it does not know. Categories come
// in the engine's form: a meaning's first term with ".n", ".v", ".adj" or
// ".adv" for its part of speech ("felicitous.adj").

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class MyThes;

namespace tabrix {

class THunspellDictionaries;

class IThesaurus {
 public:
  virtual ~IThesaurus() = default;
  /// The word's categories, one per meaning, in the thesaurus's order.
  virtual QStringList Categories(const QString& word) = 0;
  /// The synonyms of a category given by Categories.
  virtual QStringList Synonyms(const QString& category) = 0;
  /// Words the thesaurus knows that might be meant by an unknown word.
  virtual QStringList Suggestions(const QString& word) = 0;
};

/// The thesaurus file the program names "Spell/thesdbam.cth": the American
/// English thesaurus's index (".idx") and data (".dat") files, looked for
/// in the program folder's "Spell" and then the system's mythes folder.
struct TThesaurusFiles {
  QString index;
  QString data;
  bool IsValid() const { return !index.isEmpty(); }
};
TThesaurusFiles FindThesaurusFiles(const QString& programFile);

/// A thesaurus over mythes files; suggestions are the spelling
/// suggestions (American English) that the thesaurus knows.
class TMyThesaurus final : public IThesaurus {
 public:
  explicit TMyThesaurus(const TThesaurusFiles& files);
  ~TMyThesaurus() override;
  bool IsOpen() const { return thes_ != nullptr; }
  QStringList Categories(const QString& word) override;
  QStringList Synonyms(const QString& category) override;
  QStringList Suggestions(const QString& word) override;

 private:
  struct TMeaning {
    QString category;
    QStringList synonyms;
  };
  QList<TMeaning> Lookup(const QString& word);
  bool Knows(const QString& word);

  std::unique_ptr<MyThes> thes_;
  QByteArray encoding_;
  // Every category handed out, with its synonyms.
  QHash<QString, QStringList> synonyms_;
  std::unique_ptr<THunspellDictionaries> speller_;
};

}  // namespace tabrix
