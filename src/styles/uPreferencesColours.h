#pragma once
// The Appearance and Syntax Colors pages without their form: two sample
// views over one document, the editor font and colours on the first, the
// colours and styles of every highlight class on the second. Changes are
// made on the samples themselves; on OK they are read back and stored.

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

namespace tabrix {

class HTMLSyntaxManager;
class HTMLTextDocument;
class THTMLEditView;
class TTabrixOptions;

/// The font sizes offered: 7 to 12, then 14 to 48 in steps of 2.
QStringList PreferenceFontSizes();

class TColourPages {
 public:
  /// The document both samples show is made here, over the syntax manager.
  TColourPages(THTMLEditView& appearance, THTMLEditView& sample, HTMLSyntaxManager* syntax);
  ~TColourPages();

  THTMLEditView& Appearance() const { return appearance_; }
  THTMLEditView& Sample() const { return sample_; }
  HTMLTextDocument& Document() const { return *document_; }

  /// The element names: classes 1 to FormatCount - 1 of the sample.
  QStringList ElementNames() const;
  /// Colours the sample's classes from the settings.
  void ApplyStoredColours(const TTabrixOptions& options);

  // --- Appearance
  QString FontName;        ///< as stored; kept on OK when no entry shows it
  int FontSize = 0;        ///< 0 when the stored size is none of the list
  QColor TextColour, BackColour;
  /// Reads the editor font and colours and applies them to the sample.
  void ReadAppearance(const TTabrixOptions& options, const QStringList& fontNames);
  void SetFontName(const QString& name);
  void SetFontSize(int size);
  void SetEditorTextColour(const QColor& colour);
  /// The editor background; every class whose background was the old one
  /// follows it.
  void SetEditorBackColour(const QColor& colour);
  /// The Appearance page is shown: the plain sample text.
  void ShowAppearance();

  // --- Syntax Colors
  /// The Syntax Colors page is shown: the sample text with its collapsed
  /// block and its selection.
  void ShowSyntaxColours();
  struct TElementDisplay {
    bool coloursEnabled = true;
    QColor text, back;  ///< invalid when the swatches are greyed
    int style = 0;
  };
  /// What the attributes show for element item (class item + 1).
  TElementDisplay ElementDisplay(int item) const;
  void SetElementTextColour(int item, const QColor& colour);
  void SetElementBackColour(int item, const QColor& colour);
  /// A style button went down (on) or up: the class's style gains or loses the bit.
  void SetStyleBit(int item, int bit, bool on);
  /// A click in the sample at a character: the element item chosen there
  /// (-1 for none); "Selected Text" is selected again afterwards.
  int ClickAt(int position);

  /// Stores the font (unless none was chosen) and every class.
  void WriteFont(TTabrixOptions& options) const;
  void WriteColours(TTabrixOptions& options) const;

 private:
  void SelectSampleText();

  THTMLEditView& appearance_;
  THTMLEditView& sample_;
  std::unique_ptr<HTMLTextDocument> document_;
};

}  // namespace tabrix
