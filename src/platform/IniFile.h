#pragma once
// INI files the way Windows reads and writes them: sections and keys ignore
// case and keep it, order is kept, lines starting with ";" are comments, a
// missing file reads as empty. Every write saves the file atomically unless
// the caller batches writes with SetAutoSave(false) and UpdateFile().

#include "platform/TextFile.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace tabrix {

class EIniFileException : public std::runtime_error {
 public:
  explicit EIniFileException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

class TIniFile {
 public:
  explicit TIniFile(const QString& fileName);

  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& ident, const QString& def) const;
  void WriteString(const QString& section, const QString& ident, const QString& value);
  /// A number in decimal (or "0x" hexadecimal); def when missing or not a number.
  qint32 ReadInteger(const QString& section, const QString& ident, qint32 def) const;
  void WriteInteger(const QString& section, const QString& ident, qint32 value);
  /// True when the value reads as a number other than 0.
  bool ReadBool(const QString& section, const QString& ident, bool def) const;
  void WriteBool(const QString& section, const QString& ident, bool value);

  void ReadSections(QStringList& list) const;
  void ReadSection(const QString& section, QStringList& idents) const;
  void ReadSectionValues(const QString& section, QStringList& lines) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& ident);

  void SetAutoSave(bool on) { autoSave_ = on; }
  /// Saves now; raises EIniFileException when the file cannot be written.
  void UpdateFile();
  /// The file's text as it would be saved.
  QString ToText() const;

 private:
  struct Line {
    bool isEntry = false;
    QString key, value, raw;
  };
  struct Section {
    QString name;
    std::vector<Line> lines;
  };

  void Load();
  void Changed();
  const Section* FindSection(const QString& name) const;
  Section* FindSection(const QString& name);
  static const Line* FindEntry(const Section& s, const QString& ident);

  QString fileName_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  std::vector<Line> preamble_;  // comments before the first section
  std::vector<Section> sections_;
  bool autoSave_ = true;
};

}  // namespace tabrix
