#pragma once
// The status-bar gadget: by default the caret position of the active
// document; from its right-click menu one of thirteen other displays (date
// and time, memory, system, mouse position, running times, eyes that follow
// the mouse, comments, a gauge, a population counter, a scrolling picture).
// The chosen display is remembered in the settings.

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <random>

class QMenu;
class QTimer;

namespace tabrix {

// ---- the texts, without widgets -------------------------------------------

/// "D Days, H Hours, M Min, S Seconds" of whole seconds (not negative).
QString DurationText(qint64 seconds);
/// The time since 1 January 2000 00:00 local time, "-" before the days (the
/// day has long passed); before it, the time left.
QString Y2KText(const QDateTime& now);

struct TMemoryFigures {
  qint64 TotalKb = 0, AvailableKb = 0, SwapTotalKb = 0, SwapFreeKb = 0;
};
/// The figures of a /proc/meminfo text (swap stands for the page file).
TMemoryFigures ParseMemInfo(const QByteArray& meminfo);
QString MemoryText(const TMemoryFigures& figures);

struct TSystemFacts {
  QString OperatingSystem, Version, Owner, Company, Processor;
  int Processors = 0;
};
/// This machine's: name, kernel and processor from the system, owner and
/// company from the settings store's machine-wide key ("Unknown" when it
/// cannot be opened).
TSystemFacts CurrentSystemFacts();
QString SystemText(const TSystemFacts& facts);

/// The gauge of the program's home time (UTC + 10 h): a weekday factor times
/// a value by hour and minute; "0.00" through the middle of the day.
QString GaugeText(const QDateTime& utc);
/// The world population estimate at a local time: grows from the start of
/// 1998 to the end of 2001, the base figure in any other year.
qint64 WorldPopulation(const QDateTime& local);
/// The built-in comments.
const QStringList& CoolEyesComments();

/// Where a pupil goes: at the mouse when it is inside the pupil's reach,
/// else on the line to it, at the rim of the eye.
QPoint PupilCentre(QPoint centre, QPoint mouse, int eyeWidth, int pupilRadius);

// ---- the gadget -----------------------------------------------------------

class TCoolEyes : public QWidget {
  Q_OBJECT
 public:
  enum Mode {
    CaretPosition, DateTime, MemoryInformation, SystemInformation, MousePosition, RunningTime, HomeTime, Y2K, Eyes,
    DrugEyes, RandomComments, Gauge, WorldPopulationMode, Picture
  };
  static constexpr int kModes = 14;

  explicit TCoolEyes(QWidget* parent = nullptr);
  /// Writes the mode into the settings.
  ~TCoolEyes() override;

  QString CustomText() const { return customText_; }
  /// Stores the text and, showing the caret position, shows it at once.
  void SetCustomText(const QString& text);
  int DisplayMode() const { return mode_; }
  /// As the menu does: checks the item and applies the mode.
  void SetDisplayMode(int mode);
  /// The text shown (or scrolling) now.
  QString CurrentText() const { return text_; }
  bool Scrolling() const;
  int ScrollX() const { return scrollX_; }
  bool MainTimerActive() const;
  int MainInterval() const;
  QMenu* Menu() const { return menu_; }
  /// The two eyes' pupil centres last drawn, and their colours (modes 8, 9).
  QPoint Pupil(int eye) const { return pupils_[eye]; }
  QColor WhiteColour() const { return white_; }
  QColor PupilColour() const { return pupilColour_; }
  int PictureOffset() const { return pictureOffset_; }

  /// Injected for tests: the clock, the random source, the mouse position
  /// (screen coordinates) and the memory text's figures.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
  std::function<QPoint()> CursorPos;
  std::function<TMemoryFigures()> Memory;
  std::mt19937 Random{std::random_device{}()};

  /// One tick of each timer, as the timers run them.
  void MainTick();
  void ScrollTick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ApplyMode();
  void ShowText(const QString& text);
  QString ModeText();
  void DrawEyes(QPainter& painter);
  QString RandomComment();

  int mode_ = CaretPosition;
  QString customText_;
  QString text_;
  int scrollX_ = 0;
  QTimer* main_ = nullptr;
  QTimer* scroll_ = nullptr;
  QDateTime created_;
  QPoint lastMouse_{3000, 3000};
  bool mouseMoved_ = true;
  QPoint pupils_[2];
  QColor white_ = Qt::white, pupilColour_ = Qt::black;
  QImage picture_;
  int pictureOffset_ = 0;
  QMenu* menu_ = nullptr;
};

}  // namespace tabrix
