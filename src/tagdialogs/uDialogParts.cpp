#include "tagdialogs/uDialogParts.h"

#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace tabrix {

QWidget* AddPage(QStackedWidget* pages, const QString& name) {
  auto* page = Named<QWidget>(pages, name);
  pages->addWidget(page);
  return page;
}

namespace {

// A wrapped text asks its layout only for one line's height, so a page short
// of room squeezes it and cuts its lines at the top and the bottom. Once the
// window is laid out, each wrapped text it shows asks for the height its
// lines take at the width it was given, and the window grows to give it.
// Only texts shown are measured: a page not shown has not been laid out.
class TWholeLines final : public QObject {
 public:
  explicit TWholeLines(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
  }

  static void Keep(QLabel* label) {
    label->setProperty(kProperty, true);
    QWidget* window = label->window();
    if (!window->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) new TWholeLines(window);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::LayoutRequest || type == QEvent::Show || type == QEvent::Resize) && !pending_) {
      pending_ = true;
      // After the layout has placed the texts.
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        Measure();
      });
    }
    return false;
  }

 private:
  void Measure() {
    if (!window_->isVisible()) return;
    for (QLabel* label : window_->findChildren<QLabel*>()) {
      if (!label->property(kProperty).toBool() || !label->isVisible()) continue;
      const int height = label->text().isEmpty() ? 0 : label->heightForWidth(label->width());
      if (height != label->minimumHeight()) label->setMinimumHeight(std::max(height, 0));
    }
  }

  static constexpr const char* kName = "tabrixWholeLines";
  static constexpr const char* kProperty = "tabrixWholeLines";
  QWidget* window_;
  bool pending_ = false;
};

}  // namespace

QLabel* WrappedText(QWidget* parent, const QString& text, const QString& name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  TWholeLines::Keep(label);
  return label;
}

QSpinBox* NamedSpin(QWidget* parent, const QString& name, int low, int high, int value) {
  auto* spin = Named<QSpinBox>(parent, name);
  spin->setRange(low, high);
  spin->setValue(value);
  return spin;
}

void ShowTagNumber(QSpinBox* spin, const QString& value) {
  spin->setValue(value.trimmed().toInt());
  spin->setProperty("tagText", value);
  spin->setProperty("tagShown", spin->value());
}

QString TagNumberOf(const QSpinBox* spin) {
  const QVariant shown = spin->property("tagShown");
  if (shown.isValid() && shown.toInt() == spin->value()) return spin->property("tagText").toString();
  return QString::number(spin->value());
}

QToolButton* GlyphButton(QWidget* parent, const QString& name, const QString& glyph) {
  auto* button = Named<QToolButton>(parent, name);
  button->setIcon(DialogGlyph(glyph));
  return button;
}

QStackedWidget* AddWizardBody(QWidget* form, QBoxLayout* layout, const QString& pictureName, QLabel** picture) {
  auto* body = new QHBoxLayout;
  layout->addLayout(body);
  QLabel* image = WizardPicture(form, pictureName);
  body->addWidget(image);
  if (picture) *picture = image;
  auto* pages = Named<QStackedWidget>(form, QStringLiteral("pgcWizard"));
  body->addWidget(pages, 1);
  return pages;
}

// The wizards' own picture, narrowed to the strip the tag wizards keep for
// it beside their pages.
QLabel* WizardPicture(QWidget* parent, const QString& name) {
  constexpr int kStripWidth = 64;
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  const QImage full = ResourceBitmap(ResourceBitmapForDepth(QStringLiteral("bmpHalfWiz"), QStringLiteral("bmpFullWiz"),
                                                            parent ? parent->depth() : 32));
  if (!full.isNull())
    picture->setPixmap(QPixmap::fromImage(full.scaledToWidth(kStripWidth, Qt::SmoothTransformation)));
  else
    picture->setPixmap(DialogGlyph(QStringLiteral("bmpWizard")).pixmap(kStripWidth, kStripWidth));
  picture->setAlignment(Qt::AlignTop);
  return picture;
}

QToolButton* BrowseButton(QWidget* parent) {
  auto* browse = new QToolButton(parent);
  browse->setObjectName(QStringLiteral("spdImgFile"));
  browse->setIcon(DialogGlyph(QStringLiteral("bmpOpen")));
  return browse;
}

TWizardFooter AddWizardFooter(TTagDialog& form, QBoxLayout* layout, const QString& finishName, const QString& cancelName) {
  auto* row = new QHBoxLayout;
  TWizardFooter footer;
  footer.help = form.AddButton(row, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
  row->addStretch(1);
  footer.back = form.AddButton(row, QStringLiteral("BackButt"), QStringLiteral("&<< Back"));
  footer.next = form.AddButton(row, QStringLiteral("NextButt"), QStringLiteral("Next >&>"));
  footer.finish = form.AddButton(row, finishName, QStringLiteral("&Finish"));
  footer.cancel = form.AddButton(row, cancelName, QStringLiteral("&Cancel"));
  layout->addLayout(row);
  QObject::connect(footer.cancel, &QPushButton::clicked, &form, &QDialog::reject);
  KeepWizardDefault(&form, footer.next, footer.finish);
  return footer;
}

}  // namespace tabrix
