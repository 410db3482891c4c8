#pragma once
// What the rule, named anchor, embed, list and comment dialogs do, without
// their windows.

#include <QString>
#include <QStringList>
#include <optional>

namespace tabrix {

/// The horizontal rule dialog.
class TInsRuleModel {
 public:
  QString SourceTag;  ///< the HR tag to edit; empty for a new rule
  QString TagText;

  int Width = 100;
  bool Percent = false;   ///< the scale box reads "%"
  int Thickness = 1;
  QString Alignment;      ///< "Left", "Center", "Right" or empty
  bool Shade = true;

  static QStringList Alignments();
  /// The largest width the box takes in pixels and as a percentage, and the
  /// largest thickness.
  static constexpr int kMaxPixelWidth = 9999, kMaxPercentWidth = 100, kMaxThickness = 999;
  void ParseRule();
  /// The rule the values describe. Of a tag that was read, an attribute
  /// whose value the user left alone stays as the tag wrote it.
  void BuildRule();

 private:
  struct TValues {
    int Width;
    bool Percent;
    int Thickness;
    QString Alignment;
    bool Shade;
  };
  std::optional<TValues> read_;
};

/// The named anchor dialog.
class TInternalLinkModel {
 public:
  QString TagText;  ///< in: the selection; out: the anchor, empty after Cancel
  QString Name;     ///< the name box

  /// Reads the name of a selected A tag with a NAME; any other selection
  /// leaves the box empty.
  void ParseForInternalLink();
  /// Renames the selected named A tag, or wraps the selection (line breaks
  /// and all) in a new anchor that is always closed.
  void CreateInternalLink();
  void Close(bool ok);

 private:
  bool Renaming() const;
};

/// The embed dialog.
class TEmbedModel {
 public:
  QString TagText;       ///< in: the EMBED tag to edit; out: the tag, empty after Cancel
  QString DocumentFile;  ///< the document's file; empty when untitled
  QString Item, Width, Height;

  void FormShow();
  void Build();
  void Close(bool ok);

 private:
  QString readItem_;  ///< the SRC as the tag wrote it
};

/// The list dialog.
class TDocListModel {
 public:
  enum { typeNone = 0, typeBulleted = 1, typeNumbered = 2 };
  QString SourceTag;
  QString TagText;

  int Type = typeNone;
  int Bullet = 0;     ///< Circle, Disc, Square
  int Numbering = 0;  ///< 1, A, a, I, i
  int Start = 0;
  QString Heading;
  QStringList Items;  ///< the memo's lines

  static QStringList TypeCaptions();
  static QStringList BulletCaptions();
  static QStringList NumberingCaptions();

  /// Reads SourceTag: a UL or OL element as its items (one line each), any
  /// other text as lines.
  void LoadList();
  /// A new list from the values; over a list that was read, that list edited
  /// in place: what the user left alone keeps its markup as the page had it.
  void BuildList();
  /// Whether the start number can be edited (numbers "1, 2, 3...").
  bool StartEnabled() const { return Type == typeNumbered && Numbering == 0; }

 private:
  struct TValues {
    int Type, Bullet, Numbering, Start;
    QString Heading;
    QStringList Items;
  };
  std::optional<TValues> read_;  ///< set when SourceTag was a UL or OL element
  QString StartTag() const;
  QString EditedList() const;
};

/// The comment dialog: the memo holds the comment without its markers.
class TCommentModel {
 public:
  QString TagText;
  void SetCommentText(const QString& text) { TagText = text; }
  QString GetCommentText() const { return TagText; }
  /// The text the memo shows: TagText without its comment markers.
  QString MemoText() const;
  /// OK puts the memo's text back in markers; anything else empties it.
  void Close(bool ok, const QString& memo);
};

}  // namespace tabrix
