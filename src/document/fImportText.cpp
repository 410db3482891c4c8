/*
 * Turns a plain text file into HTML text, with the choices taken from a modal form or from an
 * installed hook. RunImportTextDialog gets those choices first and only then hands them to
 * ConvertText, so Cancel ends the import before the file is read. ConvertText escapes the text,
 * splits it into lines, adds markup to the lines and joins them again. The form does no
 * conversion; it only enables, checks and reports its controls.
 */
#include "document/fImportText.h"

#include "common/uHelpContext.h"
#include "common/uPathUtils.h"
#include "platform/MessageDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

const QLatin1String kCrLf{"\r\n"};
constexpr int kImportTextHelpContext = 475;

// Plain text as HTML text: the characters that would start markup or an
// entity stand for themselves.
QString EscapeText(QString text) {
  // The ampersand has to go first. Replaced last, it would also hit the entities just written, and
  // "<" would end up as "&amp;lt;".
  text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return text;
}

}  // namespace

QString ConvertText(const QString& fileName, const TImportTextOptions& options) {
  QString text;
  LoadTextFile(fileName, text);
  // "a", CR LF, "b", CR LF splits into "a", "b" and an empty piece. Empty text still splits into
  // one empty piece, so removeLast has something to remove and no lines remain.
  QStringList lines = EscapeText(text).split(kCrLf);
  lines.removeLast();  // the empty piece after the last line end
  // The <PRE> form ignores lineBreaks and paragraphs, even when they are set, because preformatted
  // text already shows its line ends.
  if (options.pre) {
    lines.prepend(QStringLiteral("<PRE>"));
    lines.append(QStringLiteral("</PRE>"));
  } else {
    for (QString& line : lines) {
      // With both options on, the lines "a", "" and "b" become "a<BR>", "<P>" and "b<BR>". A line
      // holding only spaces is not empty, so it gets <BR>.
      if (!line.isEmpty() && options.lineBreaks)
        line += QLatin1String("<BR>");
      else if (line.isEmpty() && options.paragraphs)
        line = QStringLiteral("<P>");
    }
  }
  // The document frame is added after the lines are marked up, so its own tags get no <BR>. The
  // path is escaped too, since a file name may contain an ampersand.
  if (options.createNew) {
    lines = QStringList{QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"),
                        QStringLiteral("<TITLE>") + EscapeText(fileName) + QStringLiteral("</TITLE>"), QStringLiteral("</HEAD>"),
                        QStringLiteral("<BODY>")} +
            lines + QStringList{QStringLiteral("</BODY>"), QStringLiteral("</HTML>")};
  }
  QString result;
  for (const QString& line : lines) result += line + kCrLf;
  return result;
}

// The hook is created on first use and returned by reference, so that what a caller installs is
// what RunImportTextDialog finds later.
TImportTextHook& ImportTextHook() {
  static TImportTextHook hook;
  return hook;
}

TImportTextResult RunImportTextDialog(QWidget* owner, const TImportTextRequest& request) {
  std::optional<TImportTextOptions> choices;
  // An installed hook answers in place of the form, and no window is created.
  if (ImportTextHook()) {
    choices = ImportTextHook()(request);
  } else {
    TfrmImportText form(request, owner);
    if (ShowModal(form) == mrOk) choices = form.Choices();
  }
  // Without choices the default result goes back, with Accepted false and no text.
  if (!choices) return {};
  // The request overrides the choices, so a hook that asks for insertion still gives a new
  // document when one is required.
  if (request.CreateNew) choices->createNew = true;
  return {true, choices->createNew, ConvertText(request.ImportFileName, *choices)};
}

TfrmImportText::TfrmImportText(const TImportTextRequest& request, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Import Text File"));
  auto* explanation =
      new QLabel(tr("Use the options below to configure the conversion of your text document to HTML."), this);
  explanation->setWordWrap(true);
  // The two pairs of choices are separate groups: each pair is made inside
  // its own holder, so that checking one pair never unchecks the other.
  auto* mode = new QWidget(this);
  optPre = new QRadioButton(tr("Insert with <PRE> tags"), mode);
  optHTML = new QRadioButton(tr("Convert to HTML"), mode);
  grpHTML = new QGroupBox(this);
  chkBR = new QCheckBox(tr("End each line with <BR>"), grpHTML);
  chkP = new QCheckBox(tr("Convert blank lines to <P>"), grpHTML);
  auto* target = new QWidget(this);
  chkInsert = new QRadioButton(tr("Insert into current HTML document"), target);
  chkNewDoc = new QRadioButton(tr("Create New Document"), target);
  btnConvert = new QPushButton(tr("&Convert"), this);
  btnCancel = new QPushButton(tr("Cancel"), this);
  btnHelp = new QPushButton(tr("&Help"), this);
  const std::pair<QWidget*, const char*> named[] = {
      {optPre, "optPre"},       {optHTML, "optHTML"},     {grpHTML, "grpHTML"},       {chkBR, "chkBR"},
      {chkP, "chkP"},           {chkInsert, "chkInsert"}, {chkNewDoc, "chkNewDoc"},   {btnConvert, "btnConvert"},
      {btnCancel, "btnCancel"}, {btnHelp, "btnHelp"}};
  for (const auto& [control, name] : named) control->setObjectName(QString::fromLatin1(name));

  // The starting state is set by hand: optHTML starts unchecked and sends no toggled signal, so
  // nothing else would disable the two check boxes.
  optPre->setChecked(true);
  chkBR->setEnabled(false);
  chkP->setEnabled(false);
  chkInsert->setChecked(!request.CreateNew);
  chkNewDoc->setChecked(request.CreateNew);
  // When a new document is required, the insert choice cannot be picked, and the other button of
  // the pair stays checked.
  chkInsert->setEnabled(!request.CreateNew);
  btnConvert->setDefault(true);

  auto* modeLayout = new QVBoxLayout(mode);
  modeLayout->setContentsMargins(0, 0, 0, 0);
  modeLayout->addWidget(optPre);
  modeLayout->addWidget(optHTML);
  auto* targetLayout = new QVBoxLayout(target);
  targetLayout->setContentsMargins(0, 0, 0, 0);
  targetLayout->addWidget(chkInsert);
  targetLayout->addWidget(chkNewDoc);
  auto* htmlLayout = new QVBoxLayout(grpHTML);
  htmlLayout->addWidget(chkBR);
  htmlLayout->addWidget(chkP);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnConvert);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addWidget(mode);
  layout->addWidget(grpHTML);
  layout->addWidget(target);
  layout->addLayout(buttons);

  // Switching back to <PRE> disables the boxes but keeps their checks, so they return as they
  // were. Choices may therefore report them as set together with pre, which ConvertText allows
  // for.
  connect(optHTML, &QRadioButton::toggled, this, [this](bool on) {
    chkBR->setEnabled(on);
    chkP->setEnabled(on);
  });
  connect(btnConvert, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kImportTextHelpContext); });
}

TImportTextOptions TfrmImportText::Choices() const {
  // The values are matched to the fields of TImportTextOptions by position. All four are bool, so
  // reordering the struct would swap choices without a compile error.
  return {optPre->isChecked(), chkBR->isChecked(), chkP->isChecked(), chkNewDoc->isChecked()};
}

}  // namespace tabrix
