/*
 * Works out what a QLabel really draws and checks the labels of a laid-out form against it.
 * LabelFaults takes its labels from VisibleLabels, tests each for an ampersand drawn as it stands
 * and for a text larger than the label, and asks OutsideItsRoom only about labels that are large
 * enough themselves. Rich text and a buddy both change how "&" is drawn, so the ampersand test
 * looks at these two first.
 */
#include "common/uFormLabels.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QTextDocumentFragment>

namespace tabrix {

namespace {

bool IsRich(const QLabel* label) {
  return label->textFormat() == Qt::RichText ||
         (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// "&&" stands for one "&"; any other "&" marks the next character.
QString WithoutMnemonic(const QString& text) {
  QString drawn;
  drawn.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skipping ahead keeps the character after the "&": "R&&D" gives "R&D" and "&Open" gives
    // "Open". An "&" at the very end has nothing to mark and stays.
    if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;
    drawn.append(text.at(i));
  }
  return drawn;
}

// An "&" that reads as a mnemonic: one followed by a letter or digit, or a
// doubled one, which only a buddy turns into a single "&".
bool HasStrayAmpersand(const QString& text) {
  // The last character is not tested, having none after it. "Q & A" passes, since a space follows
  // the "&".
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text.at(i) == QLatin1Char('&') && (text.at(i + 1).isLetterOrNumber() || text.at(i + 1) == QLatin1Char('&')))
      return true;
  return false;
}

QString Named(const QLabel* label) {
  return (label->objectName().isEmpty() ? QStringLiteral("\"") + DrawnLabelText(label) + QLatin1Char('"')
                                        : label->objectName());
}

}  // namespace

QLabel* BuddyLabel(QWidget* parent, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QString DrawnLabelText(const QLabel* label) {
  if (IsRich(label)) return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
  return label->buddy() ? WithoutMnemonic(label->text()) : label->text();
}

// isVisibleTo judges as if the form itself were shown, so a form can be checked before it appears
// on the screen.
QList<QLabel*> VisibleLabels(QWidget* form) {
  QList<QLabel*> shown;
  for (QLabel* label : form->findChildren<QLabel*>())
    if (label->isVisibleTo(form) && !label->text().isEmpty()) shown.append(label);
  return shown;
}

bool OutsideItsRoom(const QWidget* widget, const QWidget* form) {
  // The rectangle starts in the widget's own coordinates and is moved into those of each parent in
  // turn. A widget 20 wide at x = 90 in a parent 100 wide ends at 110 and counts as outside. The
  // form is the last room tested.
  QRect placed(QPoint(0, 0), widget->size());
  for (const QWidget* at = widget; at != form && at->parentWidget(); at = at->parentWidget()) {
    const QWidget* room = at->parentWidget();
    placed.translate(at->pos());
    // What a scroll area holds is reached by scrolling.
    if (qobject_cast<const QAbstractScrollArea*>(room->parentWidget()) &&
        static_cast<const QAbstractScrollArea*>(room->parentWidget())->viewport() == room)
      return false;
    if (!room->rect().contains(placed)) return true;
  }
  return false;
}

QStringList LabelFaults(QWidget* form) {
  QStringList faults;
  for (QLabel* label : VisibleLabels(form)) {
    if (!IsRich(label) && !label->buddy() && HasStrayAmpersand(label->text()))
      faults << Named(label) + QStringLiteral(": shows \"&\" in \"") + label->text() + QLatin1Char('"');
    const QSize wanted = label->sizeHint();
    // A wrapped label can grow only downwards, so its height is tested; any other is tested by
    // width. One pixel of difference is tolerated in both.
    const bool cut = label->wordWrap() ? label->heightForWidth(label->width()) > label->height() + 1
                                       : wanted.width() > label->width() + 1;
    if (cut) faults << Named(label) + QStringLiteral(": cut off (needs ") + QString::number(wanted.width()) +
                           QLatin1Char('x') + QString::number(wanted.height()) + QStringLiteral(", has ") +
                           QString::number(label->width()) + QLatin1Char('x') + QString::number(label->height()) +
                           QLatin1Char(')');
    if (!cut && OutsideItsRoom(label, form)) faults << Named(label) + QStringLiteral(": outside its window");
  }
  return faults;
}

}  // namespace tabrix
