/*
 * Draws a small gadget that shows one of several texts, a pair of eyes or a rolling picture, and
 * formats those texts in free functions that need no widget. ApplyMode is the entry to a display:
 * it resets the shared state and sets up main_, whose MainTick fetches new content. Texts go
 * through ShowText, which starts scroll_ when they do not fit; ScrollTick then moves them. The
 * ticks only change members and call update(), and paintEvent draws from those members. The mode
 * is read from the settings in the constructor and written back in the destructor.
 */
#include "common/CoolEyes.h"

#include "common/uRegistry.h"
#include "common/uUIChores.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <cmath>

namespace tabrix {

namespace {

// Both tables are indexed by Mode, and the menu passes the caption's index to SetDisplayMode, so
// their order must match the enum.
const char* const kCaptions[TCoolEyes::kModes] = {
    "Caret Position",     "Date/Time",         "Memory Information", "System Information", "Mouse Position",
    "Program Running Time", "Time at Brindle Software", "Time until Y2K bug", "Eyes", "Drug Eyes",
    "Random Comments",    "Weekend Gauge",     "World Population",   "Picture"};
// Milliseconds between main ticks. The two zeros belong to the caret and system displays, for
// which ApplyMode stops the timer instead of using the interval.
const int kIntervals[TCoolEyes::kModes] = {0, 1000, 5000, 0, 50, 1000, 1000, 1000, 50, 50, 20000, 60000, 1000, 50};

QString DateTimeText(const QDateTime& t) { return QLocale().toString(t, QLocale::ShortFormat); }

// The result still counts as UTC, so formatting it applies no local offset: 22:30 UTC reads 08:30
// of the next day.
QDateTime HomeClock(const QDateTime& now) { return now.toUTC().addSecs(10 * 3600); }

}  // namespace

QString DurationText(qint64 seconds) {
  seconds = std::max<qint64>(seconds, 0);
  // Each unit is divided out and then reduced by the next larger one: 93784 seconds give 1 day, 2
  // hours (26 % 24), 3 minutes (1563 % 60) and 4 seconds.
  return QStringLiteral("%1 Days, %2 Hours, %3 Min, %4 Seconds")
      .arg(seconds / 86400)
      .arg(seconds / 3600 % 24)
      .arg(seconds / 60 % 60)
      .arg(seconds % 60);
}

QString Y2KText(const QDateTime& now) {
  // The target midnight is UTC when the given time is UTC and local otherwise, so a caller's clock
  // decides which midnight is meant.
  const QDateTime y2k(QDate(2000, 1, 1), QTime(0, 0), now.timeSpec() == Qt::UTC ? Qt::UTC : Qt::LocalTime);
  const qint64 seconds = now.secsTo(y2k);
  if (seconds >= 0) return DurationText(seconds);
  return QLatin1Char('-') + DurationText(-seconds);
}

TMemoryFigures ParseMemInfo(const QByteArray& meminfo) {
  TMemoryFigures f;
  for (const QByteArray& line : meminfo.split('\n')) {
    const int colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray name = line.left(colon);
    // Takes the number before the unit: "MemTotal:  16384 kB" gives 16384. A text that is no
    // number gives 0, and a figure whose line is absent keeps its 0.
    const qint64 kb = line.mid(colon + 1).trimmed().split(' ').value(0).toLongLong();
    if (name == "MemTotal") f.TotalKb = kb;
    else if (name == "MemAvailable") f.AvailableKb = kb;
    else if (name == "SwapTotal") f.SwapTotalKb = kb;
    else if (name == "SwapFree") f.SwapFreeKb = kb;
  }
  return f;
}

QString MemoryText(const TMemoryFigures& f) {
  return QStringLiteral("Total Physical Memory: %1Kb  Available Physical Memory: %2Kb  Page File Size: %3Kb  "
                        "Available Page File Size: %4Kb")
      .arg(f.TotalKb)
      .arg(f.AvailableKb)
      .arg(f.SwapTotalKb)
      .arg(f.SwapFreeKb);
}

TSystemFacts CurrentSystemFacts() {
  TSystemFacts facts;
  facts.OperatingSystem = QSysInfo::prettyProductName();
  facts.Version = QSysInfo::kernelVersion();
  facts.Processor = QSysInfo::currentCpuArchitecture();
  facts.Processors = QThread::idealThreadCount();
  // These defaults last only if the key cannot be opened; once it is open, a value that cannot be
  // read becomes empty.
  facts.Owner = facts.Company = QStringLiteral("Unknown");
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"))) {
    auto read = [&reg](const QString& name) {
      try {
        return reg.ReadString(name);
      } catch (...) {
        return QString();
      }
    };
    facts.Owner = read(QStringLiteral("RegisteredOwner"));
    facts.Company = read(QStringLiteral("RegisteredOrganization"));
  }
  return facts;
}

QString SystemText(const TSystemFacts& f) {
  // No screen-saver delay is to be had from every desktop.
  return QStringLiteral("Operating System: %1  Version: %2  Owner: %3  Company: %4  Processor Type: %5  Number of "
                        "Processors: %6  Screensaver Activate Delay: Unknown")
      .arg(f.OperatingSystem, f.Version, f.Owner, f.Company, f.Processor)
      .arg(f.Processors);
}

QString GaugeText(const QDateTime& utc) {
  // Weekday, hour and minute are all taken after the shift. Saturday 10:30 UTC is 20:30 here: base
  // 0.09 + 30 / 3000 = 0.10, times 0.9 for Saturday, gives "0.09".
  const QDateTime t = utc.toUTC().addSecs(10 * 3600);
  static const double kDay[7] = {0.3, 0.4, 0.5, 0.8, 1.0, 0.9, 0.9};  // Monday first
  const double f = kDay[t.date().dayOfWeek() - 1];
  const int h = t.time().hour();
  const double m = t.time().minute();
  // From 18:00 the pieces join at the full hours and climb towards the 0.14 that midnight starts
  // from.
  double base = 0;
  if (h <= 3) base = (0.14 - 0.02 * h) - m / 3000;
  else if (h <= 10) base = (0.07 - 0.01 * (h - 4)) - m / 6000;
  else if (h <= 17) base = 0;
  else if (h == 18) base = m / 1000;
  else if (h == 19) base = 0.06 + m / 2000;
  else if (h == 20) base = 0.09 + m / 3000;
  else base = 0.11 + 0.01 * (h - 21) + m / 6000;
  return QString::number(f * base, 'f', 2);
}

qint64 WorldPopulation(const QDateTime& local) {
  const qint64 base = 5925770871LL;
  const qint64 growth[4] = {78001123LL, 77230943LL, 76753814LL, 76520745LL};
  const int year = local.date().year();
  if (year < 1998 || year > 2001) return base;
  qint64 start = base;
  // Whole years already past are added first, so 1 January 1999 at 00:00 gives 5925770871 +
  // 78001123 = 6003771994.
  for (int y = 1998; y < year; ++y) start += growth[y - 1998];
  // Growth per second, the year's figure spread over 365 days of 86400 seconds.
  const double rate = double(growth[year - 1998]) / 31536000.0;
  const qint64 days = QDate(year, 1, 1).daysTo(local.date());
  double value = double(start) + std::trunc(double(days) * 86400.0 * rate);
  value = std::round(value);
  value += std::trunc(double(local.time().msecsSinceStartOfDay() / 1000) * rate);
  return qint64(std::round(value));
}

const QStringList& CoolEyesComments() {
  static const QStringList comments = {
      QStringLiteral("Have you saved lately?"),
      QStringLiteral("Every page deserves a TITLE."),
      QStringLiteral("ALT texts help everyone."),
      QStringLiteral("Close what you open."),
      QStringLiteral("Check your links before you publish."),
      QStringLiteral("Small pictures load fast."),
      QStringLiteral("Time for a break?"),
      QStringLiteral("Tables are for tables."),
  };
  return comments;
}

QPoint PupilCentre(QPoint centre, QPoint mouse, int eyeWidth, int pupilRadius) {
  const double dx = mouse.x() - centre.x(), dy = mouse.y() - centre.y();
  const long d = std::lround(std::hypot(dx, dy));
  if (d < pupilRadius) return mouse;
  // The farthest the pupil's centre may go while the pupil stays within the eye. Width 21 and
  // radius 4 give 10 - 4 = 6; a mouse 30 right and 40 down is 50 away, so the pupil moves by 3.6
  // and 4.8, rounded to 4 and 5.
  const double reach = (eyeWidth - 1) / 2.0 - pupilRadius;
  return QPoint(int(std::lround(centre.x() + dx * reach / double(d))), int(std::lround(centre.y() + dy * reach / double(d))));
}

TCoolEyes::TCoolEyes(QWidget* parent) : QWidget(parent) {
  resize(70, 25);
  created_ = QDateTime::currentDateTime();
  CursorPos = [] { return QCursor::pos(); };
  Memory = [] {
    QFile file(QStringLiteral("/proc/meminfo"));
    return file.open(QIODevice::ReadOnly) ? ParseMemInfo(file.readAll()) : TMemoryFigures{};
  };
  main_ = new QTimer(this);
  // Only a starting value: ApplyMode sets the mode's own interval before it starts the timer.
  main_->setInterval(10);
  connect(main_, &QTimer::timeout, this, &TCoolEyes::MainTick);
  scroll_ = new QTimer(this);
  scroll_->setInterval(50);
  connect(scroll_, &QTimer::timeout, this, &TCoolEyes::ScrollTick);
  menu_ = new QMenu(this);
  // The group is exclusive, so checking one item unchecks the previous one.
  auto* group = new QActionGroup(menu_);
  for (int i = 0; i < kModes; ++i) {
    QAction* item = menu_->addAction(QLatin1String(kCaptions[i]));
    item->setCheckable(true);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, i] { SetDisplayMode(i); });
  }
  int stored = 0;
  TTabrixReg& reg = TabrixReg();
  if (reg.OpenSection(QStringLiteral("Options\\General"), false) && reg.ValueExists(QStringLiteral("StatusBar"))) {
    try {
      stored = reg.ReadInteger(QStringLiteral("StatusBar"));
    } catch (...) {
      stored = 0;
    }
  }
  reg.CloseSection();
  // The stored number indexes the menu's actions and kIntervals, so a value outside the modes must
  // fall back to 0 before it is used.
  if (stored < 0 || stored >= kModes) stored = 0;
  mode_ = stored;
  menu_->actions()[mode_]->setChecked(true);
  // Applied once the event loop runs, as after the form has loaded.
  QTimer::singleShot(0, this, [this] { ApplyMode(); });
}

TCoolEyes::~TCoolEyes() {
  main_->stop();
  TTabrixReg& reg = TabrixReg();
  if (reg.OpenSection(QStringLiteral("Options\\General"), true)) reg.WriteInteger(QStringLiteral("StatusBar"), mode_);
  reg.CloseSection();
}

bool TCoolEyes::Scrolling() const { return scroll_->isActive(); }
bool TCoolEyes::MainTimerActive() const { return main_->isActive(); }
int TCoolEyes::MainInterval() const { return main_->interval(); }

void TCoolEyes::SetCustomText(const QString& text) {
  // Kept in every mode, so that ApplyMode can show the latest text when the caret display comes
  // back.
  customText_ = text;
  if (mode_ == CaretPosition) ShowText(text);
}

void TCoolEyes::SetDisplayMode(int mode) {
  if (mode < 0 || mode >= kModes) return;
  mode_ = mode;
  // setChecked does not emit triggered, so this does not call back into SetDisplayMode.
  menu_->actions()[mode_]->setChecked(true);
  ApplyMode();
}

void TCoolEyes::ApplyMode() {
  // Must come before ShowText, which leaves a running scroll where it is; the new text would
  // otherwise carry on from the old one's position.
  scroll_->stop();
  text_.clear();
  // A far-off point makes the first MainTick see a moved mouse, unless the pointer is exactly
  // there.
  lastMouse_ = QPoint(3000, 3000);
  update();
  switch (mode_) {
    case CaretPosition:
      main_->stop();
      ShowText(customText_);
      return;
    case SystemInformation:
      main_->stop();
      ShowText(ModeText());
      return;
    case Picture:
      picture_ = ResourceBitmap(QStringLiteral("PICTURE"));
      // A negative offset lets the picture rise from the bottom edge before it starts to roll.
      pictureOffset_ = -height();
      break;
    default:
      break;
  }
  main_->setInterval(kIntervals[mode_]);
  main_->start();
  // Fills the display at once; the first timer tick may be as much as a minute away.
  MainTick();
}

QString TCoolEyes::RandomComment() {
  const QStringList& comments = CoolEyesComments();
  // Both bounds are inclusive, hence the - 1.
  std::uniform_int_distribution<int> pick(0, int(comments.size()) - 1);
  return comments[pick(Random)];
}

QString TCoolEyes::ModeText() {
  const QDateTime now = Now();
  switch (mode_) {
    case CaretPosition: return customText_;
    case DateTime: return DateTimeText(now);
    case MemoryInformation: return MemoryText(Memory());
    case SystemInformation: return SystemText(CurrentSystemFacts());
    case RunningTime: return DurationText(created_.secsTo(now));
    case HomeTime: return DateTimeText(HomeClock(now));
    case Y2K: return Y2KText(now);
    case RandomComments: return RandomComment();
    case Gauge: return GaugeText(now);
    case WorldPopulationMode: return QString::number(WorldPopulation(now));
    default: return {};
  }
}

void TCoolEyes::MainTick() {
  switch (mode_) {
    case MousePosition:
    case Eyes: {
      const QPoint mouse = CursorPos();
      // A resting mouse costs no repaint.
      if (mouse == lastMouse_) return;
      lastMouse_ = mouse;
      update();
      return;
    }
    case DrugEyes: {
      // The upper bound is inclusive and one below 0xFFFFFF, so pure white is not picked. fromRgb
      // ignores the missing alpha byte and gives opaque colours.
      std::uniform_int_distribution<int> colour(0, 16777214);
      white_ = QColor::fromRgb(QRgb(colour(Random)));
      pupilColour_ = QColor::fromRgb(QRgb(colour(Random)));
      lastMouse_ = CursorPos();
      update();
      return;
    }
    case Picture:
      pictureOffset_ += 3;
      // With a gadget 25 high the offset runs -25, -22, ..., -1, 2, 5 and so on, then restarts at
      // 0 on reaching the picture's height. A null picture has height 0, which holds the offset at
      // 0 once it is no longer negative.
      if (pictureOffset_ >= picture_.height()) pictureOffset_ = 0;
      update();
      return;
    default: {
      const QString text = ModeText();
      // While a text scrolls a refresh only replaces it.
      if (scroll_->isActive()) text_ = text;
      else ShowText(text);
    }
  }
}

void TCoolEyes::ShowText(const QString& text) {
  text_ = text;
  const int w = fontMetrics().horizontalAdvance(text_);
  // A text exactly as wide as the gadget already scrolls. A scroll in progress keeps its position,
  // so new text does not jump back to the right edge.
  if (w < width()) {
    scroll_->stop();
    if (mode_ == RandomComments && !main_->isActive()) main_->start();
  } else if (!scroll_->isActive()) {
    scrollX_ = width();
    scroll_->start();
    // While a long comment scrolls, main_ rests so as not to replace it midway; ScrollTick picks
    // the next one after the text has left on the left.
    if (mode_ == RandomComments) main_->stop();
  }
  update();
}

void TCoolEyes::ScrollTick() {
  const int w = fontMetrics().horizontalAdvance(text_);
  // The text is wholly out of sight here, so it can be swapped unnoticed. At a text width of 200
  // in a gadget 70 wide, x runs from 70 down to -202, then is set to 71 and painted at 69.
  if (scrollX_ < -w) {
    scrollX_ = width() + 1;
    if (mode_ == RandomComments) text_ = RandomComment();
  }
  scrollX_ -= 2;
  update();
}

void TCoolEyes::DrawEyes(QPainter& painter) {
  const int h = height(), a = width() / 2;
  // Eye size, half of it, and pupil radius all follow from the height: 70 by 25 gives b = 21, c =
  // 10, p = 4 and centres at (25, 12) and (45, 12).
  const int b = h - 4, c = b / 2, p = b / 5;
  const QPoint centres[2] = {QPoint(a - c, h / 2), QPoint(a + c, h / 2)};
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  painter.setBrush(mode_ == DrugEyes ? white_ : QColor(Qt::white));
  painter.drawEllipse(QRect(QPoint(a - b, 2), QPoint(a, h - 2)));
  painter.drawEllipse(QRect(QPoint(a, 2), QPoint(a + b, h - 2)));
  // lastMouse_ is in screen coordinates, the eyes in the widget's own.
  const QPoint mouse = mapFromGlobal(lastMouse_);
  painter.setBrush(mode_ == DrugEyes ? pupilColour_ : QColor(Qt::black));
  for (int i = 0; i < 2; ++i) {
    pupils_[i] = PupilCentre(centres[i], mouse, b, p);
    painter.drawEllipse(pupils_[i], p, p);
  }
}

void TCoolEyes::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  switch (mode_) {
    case Eyes:
    case DrugEyes:
      DrawEyes(painter);
      return;
    case MousePosition: {
      const QString shown = QStringLiteral("%1 : %2").arg(lastMouse_.x()).arg(lastMouse_.y());
      painter.setPen(palette().color(QPalette::WindowText));
      painter.drawText(rect(), Qt::AlignCenter, shown);
      return;
    }
    case Picture: {
      if (picture_.isNull()) return;
      // At most one of the two is above 0: skip is the blank space above a picture still rising,
      // top the first picture row shown. With a picture 60 high, a gadget 25 high and offset 50,
      // rows 50 to 59 come first and rows 0 to 14 follow from y = 10.
      const int top = std::max(pictureOffset_, 0);
      const int skip = std::max(-pictureOffset_, 0);
      painter.drawImage(QPoint(0, skip), picture_, QRect(0, top, width(), height() - skip));
      const int shown = picture_.height() - top;
      // Past the bottom the rest of the gadget comes from the top again.
      if (shown + skip < height())
        painter.drawImage(QPoint(0, skip + shown), picture_, QRect(0, 0, width(), height() - skip - shown));
      return;
    }
    default:
      break;
  }
  painter.setPen(palette().color(QPalette::WindowText));
  // The very wide rectangle gives a long text room on one line; the widget's edges cut off what
  // lies outside.
  if (scroll_->isActive()) painter.drawText(QRect(scrollX_, 0, 100000, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
  else painter.drawText(rect(), Qt::AlignCenter, text_);
}

void TCoolEyes::contextMenuEvent(QContextMenuEvent* event) { menu_->popup(event->globalPos()); }

}  // namespace tabrix
