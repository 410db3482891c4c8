#pragma once
// INI files the way Windows reads and writes them: sections and keys ignore
// case and keep it, order is kept, lines starting with ";" are comments, a
// missing file reads as empty. Every read sees the file as it is now (it is
// read again when someone changed it), and every write saves the file
// atomically, applying only its own change to the file's current text, unless
// the caller batches writes with SetAutoSave(false) and UpdateFile(). A file
// that is there but cannot be read raises EIniFileException.

#include "platform/TextFile.h"

#include <QString>
#include <QStringList>
#include <functional>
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
  /// Applies the writes made since the last save to the file's current text
  /// and saves it, under a lock on the folder; raises EIniFileException when
  /// the file cannot be read or written (the writes then stay pending).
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

  struct Stamp {
    qint64 size = -1, mtimeNs = -1, inode = -1;
    bool operator==(const Stamp&) const = default;
  };

  Stamp ReadStamp() const;
  // Reads the file again when it changed, then replays the pending writes.
  void Fresh() const;
  void Load() const;
  void Change(std::function<void()> edit);
  void DoWriteString(const QString& section, const QString& ident, const QString& value);
  void DoEraseSection(const QString& section);
  void DoDeleteKey(const QString& section, const QString& ident);
  const Section* FindSection(const QString& name) const;
  Section* FindSection(const QString& name);
  static const Line* FindEntry(const Section& s, const QString& ident);

  QString fileName_;
  mutable TextEncoding encoding_ = TextEncoding::Utf8;
  mutable std::vector<Line> preamble_;  // comments before the first section
  mutable std::vector<Section> sections_;
  mutable Stamp stamp_;
  std::vector<std::function<void()>> pending_;  // writes not yet saved
  bool autoSave_ = true;
};

}  // namespace tabrix
