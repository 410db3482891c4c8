#pragma once
// A document list over an MDI area and a tab bar of the test's own, with
// fresh settings, and the helpers the document suites share.

#include "support/TestSupport.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <functional>
#include <memory>

namespace tabrix::test {

/// Answers the message boxes in turn from a list (the last answer repeats),
/// recording what was asked.
class ScopedMessageSequence {
 public:
  explicit ScopedMessageSequence(std::vector<int> answers) : answers_(std::move(answers)) {
    previous_ = SetMessageDlgHook([this](const MessageDlgRequest& request) {
      asked.push_back(request.text);
      const size_t at = std::min(asked.size() - 1, answers_.size() - 1);
      return answers_.at(at);
    });
  }
  ~ScopedMessageSequence() { SetMessageDlgHook(previous_); }
  ScopedMessageSequence(const ScopedMessageSequence&) = delete;
  ScopedMessageSequence& operator=(const ScopedMessageSequence&) = delete;
  std::vector<QString> asked;

 private:
  std::vector<int> answers_;
  MessageDlgHook previous_;
};

class DocumentTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    area_ = std::make_unique<QMdiArea>();
    tabs_ = std::make_unique<QTabBar>();
    mdi_ = std::make_unique<TMDI>(area_.get(), tabs_.get());
    InstallMDI(mdi_.get());
    area_->resize(800, 600);
    area_->show();
  }

  void TearDown() override {
    InstallMDI(nullptr);
    mdi_.reset();
    area_.reset();
    tabs_.reset();
    FreshRegistryTest::TearDown();
  }

  /// A copy of the fixture in this case's folder, under name.
  QString CopyFixture(const QString& fixture, const QString& name) {
    const QString path = TempPath(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(FixturePath(QStringLiteral("documents/") + fixture), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }

  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  /// Types text into the window's view the way the keyboard does.
  static void Type(TfrmDoc* doc, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, c.isLetter() ? Qt::Key_A : Qt::Key_Space, Qt::NoModifier, QString(c));
      QApplication::sendEvent(doc->rtfDoc(), &press);
    }
  }

  /// Lets closed windows go.
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QStringList TabCaptions() const {
    QStringList captions;
    for (int i = 0; i < tabs_->count(); ++i) captions << tabs_->tabText(i);
    return captions;
  }

  std::unique_ptr<QMdiArea> area_;
  std::unique_ptr<QTabBar> tabs_;
  std::unique_ptr<TMDI> mdi_;
};

}  // namespace tabrix::test
