#pragma once
// A private program folder for each case, with a style library in it.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/uOptions.h"
#include "platform/AppPaths.h"
#include "support/TestSupport.h"
#include "styles/uStyleSheet.h"

namespace tabrix::test {

/// Points the program folder at a temporary folder while it lives.
class ScopedStyleHome {
 public:
  ScopedStyleHome() {
    savedHome_ = qgetenv("TABRIX_HOME");
    savedData_ = qgetenv("TABRIX_DATA_DIR");
    qputenv("TABRIX_HOME", home_.path().toLocal8Bit());
    qputenv("TABRIX_DATA_DIR", (home_.path() + QStringLiteral("/no-shipped-data")).toLocal8Bit());
    ResetAppPathsForTesting();
  }
  ~ScopedStyleHome() {
    qputenv("TABRIX_HOME", savedHome_);
    qputenv("TABRIX_DATA_DIR", savedData_);
    ResetAppPathsForTesting();
  }

 private:
  QTemporaryDir home_;
  QByteArray savedHome_, savedData_;
};

/// Points the shared settings store, and a settings object made afresh, at a
/// file whose folder is the file blocker: every save of the settings then
/// fails, for root too.
inline void BlockSettingsSaves(const QString& blocker) {
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TRegStore::ResetInstance(blocker + QStringLiteral("/registry.reg"));
  ReleaseTabrixOptions();
}

/// The boxes asked are one: the settings write failure with the reason a
/// blocked save gives.
inline void ExpectOneSettingsWriteBox(const std::vector<MessageDlgRequest>& asked) {
  ASSERT_EQ(asked.size(), 1u);
  const QString text = asked.front().text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("The settings could not be written: ")) &&
              text.contains(QStringLiteral("Not a directory")))
      << text.toStdString();
  EXPECT_EQ(asked.front().type, mtError);
}

/// A fresh registry and a settings object made afresh from it.
class FreshOptionsTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    ReleaseTabrixOptions();
  }
  void TearDown() override {
    ReleaseTabrixOptions();
    FreshRegistryTest::TearDown();
  }
};

/// Helpers over the library folder.
struct StyleLibraryFiles {
  static QString Lib(const QString& file) { return StyleLibraryDir() + file; }
  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  /// Saves a library style on the given tag and class with a font size.
  static void SaveStyle(const QString& name, const QString& tag, const QString& cls, int size = 12) {
    TStyleSheet s;
    s.Name = name;
    s.Tag = tag;
    s.ClassName = cls;
    s.Text.FontSize = size;
    s.Text.FontSizeUnit = QStringLiteral("pt");
    s.Background.Red = s.Background.Green = s.Background.Blue = -1;  // no background colour
    ASSERT_TRUE(s.SaveStyleFile());
  }
};

/// A key pressed and released on the widget, as the keyboard sends it.
inline void SendKeyPressAndRelease(QWidget* widget, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

inline void PressKey(QWidget* widget, Qt::Key key) { SendKeyPressAndRelease(widget, key, QString()); }

/// Types text into a widget as key presses and releases would.
inline void TypeKeys(QWidget* widget, const QString& text) {
  for (const QChar c : text) SendKeyPressAndRelease(widget, 0, QString(c));
}

class StyleLibraryTest : public ::testing::Test, protected StyleLibraryFiles {
 protected:
  ScopedStyleHome home_;
};

}  // namespace tabrix::test
