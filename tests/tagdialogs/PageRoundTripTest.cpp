// Every tag dialog opened on tags of real pages (HTML manuals of installed
// Debian packages) and closed with OK: untouched, the page keeps every byte
// outside the edited tag or structure and the same parsed HTML inside it;
// with one field changed, only what that field stands for differs.

#include "common/uTagAttributes.h"
#include "tagdialogs/PageCorpus.h"
#include "document/DocumentTestSupport.h"
#include "document/uDocumentFiles.h"
#include "document/uTagDialogs.h"
#include "document/uTagMarkup.h"
#include "common/uUIChores.h"
#include "platform/MessageDlg.h"
#include "support/AddressSpace.h"
#include "support/ChildRun.h"
#include "tagdialogs/fAnimation.h"
#include "tagdialogs/uTagDialogsInstall.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <deque>
#include <map>
#include <sys/resource.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// What the Parts write on every OK without loss, each named: tokens of the
// edited text that may be there without being in the original.
bool PartSpelling(const QString& token) {
  static const QStringList allowed = {
      // The head entries every OK of the META dialog writes.
      QStringLiteral("<meta content=\"document\" name=\"resource-type\">"),
      QStringLiteral("<meta content=\"Brindle Software Tabrix Professional 5\" name=\"generator\">"),
      QStringLiteral("<meta content=\"Global\" http-equiv=\"distribution\">"),
      QStringLiteral("<meta content=\"Global\" name=\"distribution\">"),
      // A TITLE written for a head that had none.
      QStringLiteral("<title>"), QStringLiteral("</title>"),
      // The link dialog closes a link that was not.
      QStringLiteral("</a>")};
  return allowed.contains(token);
}

// ---------------------------------------------------------------------------
// The dialogs, answered in turn: each modal dialog takes the next action, and
// one with no action left is closed with OK.

using TAction = std::function<void(QDialog&)>;

template <typename T>
T* Named(QDialog& form, const char* name) {
  return form.findChild<T*>(QLatin1String(name));
}

void PressOk(QDialog& form) {
  for (const char* name : {"butOK", "butOk", "btnOK", "OKBtn"}) {
    if (auto* ok = Named<QAbstractButton>(form, name); ok && ok->isEnabled()) {
      ok->click();
      return;
    }
  }
  form.accept();
}

// A wizard: Next until Finish shows, then Finish.
void FinishWizard(QDialog& form) {
  for (int i = 0; i < 12; ++i) {
    auto* finish = Named<QAbstractButton>(form, "butFinish");
    auto* next = Named<QAbstractButton>(form, "butNext");
    if (finish && finish->isVisibleTo(&form) && finish->isEnabled()) {
      finish->click();
      return;
    }
    if (!next || !next->isEnabled()) break;
    next->click();
  }
  PressOk(form);
}

void Click(QDialog& form, const char* name) {
  if (auto* button = Named<QAbstractButton>(form, name)) button->click();
  else ADD_FAILURE() << "no button " << name << " in " << form.objectName().toStdString();
}

// Sets a control's text (an edit or combo box) or picks a radio group's item.
void SetField(QDialog& form, const char* name, const QString& value) {
  QObject* control = form.findChild<QObject*>(QLatin1String(name));
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value);
  else if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setEditText(value);
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->setPlainText(value);
  else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    const auto buttons = group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QRadioButton* b : buttons)
      if (b->text() == value) b->click();
  } else ADD_FAILURE() << "no field " << name << " in " << form.objectName().toStdString();
}

class Answers {
 public:
  explicit Answers(std::deque<TAction> actions) : actions_(std::move(actions)) {
    previous_ = SetModalHook([this](QDialog& form) {
      ++shown;
      TAction action = actions_.empty() ? TAction(PressOk) : actions_.front();
      if (!actions_.empty()) actions_.pop_front();
      action(form);
      return form.result() == QDialog::Accepted ? mrOk : mrCancel;
    });
    previousBox_ = SetMessageDlgHook([this](const MessageDlgRequest& request) {
      boxes << request.text;
      return mrOk;
    });
  }
  ~Answers() {
    SetModalHook(previous_);
    SetMessageDlgHook(previousBox_);
  }
  int shown = 0;
  QStringList boxes;

 private:
  std::deque<TAction> actions_;
  ModalHook previous_;
  MessageDlgHook previousBox_;
};

// ---------------------------------------------------------------------------
// The kinds of tag with a dialog, how the user reaches each, and the span the
// dialog may change.

enum class TReach { Caret, SelectElement, Head };

struct TKind {
  const char* label;
  QRegularExpression start;  // where such a tag begins
  const char* element;       // the element name whose end tag ends the edited span; empty: the tag alone
  TReach reach;
  std::function<void(TfrmDoc&)> command;
  std::deque<TAction> actions;
  // The animation wizard: besides the element it sets the BODY's start-up
  // call and adds its script block to the HEAD.
  bool animates = false;
};

QRegularExpression Starts(const char* pattern) {
  return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

const std::vector<TKind>& Kinds() {
  static const std::vector<TKind> kinds = {
      // Edit Tag at the caret knows a link by its HREF wherever that stands
      // among the attributes, as the pop-up menu offers it.
      {"A through the dialog", Starts("<a\\s[^>]*href\\s*="), "a", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); }, {}},
      {"A through the wizard", Starts("<a\\s[^>]*href\\s*="), "a", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); },
       {[](QDialog& f) {
          Click(f, "spdWizard");
          PressOk(f);
        },
        FinishWizard}},
      {"A through Insert Hyperlink", Starts("<a\\s[^>]*href\\s*="), "a", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertLink(1); }, {}},
      {"A NAME", Starts("<a\\s(?![^>]*href)[^>]*name\\s*="), "a", TReach::SelectElement, [](TfrmDoc& d) { d.InsertTargetId(); }, {}},
      {"IMG through the dialog", Starts("<img[\\s>]"), "", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); }, {}},
      {"IMG through the wizard", Starts("<img[\\s>]"), "", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); },
       {[](QDialog& f) { Click(f, "spdWizard"); }, FinishWizard}},
      {"EMBED", Starts("<embed[\\s>]"), "", TReach::SelectElement, [](TfrmDoc& d) { d.InsertEmbeddedObject(); }, {}},
      {"HR", Starts("<hr[\\s>/]"), "", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); }, {}},
      {"UL", Starts("<ul[\\s>]"), "ul", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); }, {}},
      {"OL", Starts("<ol[\\s>]"), "ol", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); }, {}},
      {"DL", Starts("<dl[\\s>]"), "dl", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); }, {}},
      {"INPUT text", Starts("<input\\s(?![^>]*type\\s*=)|<input\\s[^>]*type\\s*=\\s*[\"']?text\\b"), "", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertFormTextField(); }, {}},
      {"INPUT password", Starts("<input\\s[^>]*type\\s*=\\s*[\"']?password\\b"), "", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertFormPasswordField(); }, {}},
      {"INPUT hidden", Starts("<input\\s[^>]*type\\s*=\\s*[\"']?hidden\\b"), "", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertFormHiddenField(); }, {}},
      {"INPUT checkbox", Starts("<input\\s[^>]*type\\s*=\\s*[\"']?checkbox\\b"), "", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertFormCheckBox(); }, {}},
      {"INPUT radio", Starts("<input\\s[^>]*type\\s*=\\s*[\"']?radio\\b"), "", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertFormRadioButton(); }, {}},
      {"INPUT submit", Starts("<input\\s[^>]*type\\s*=\\s*[\"']?submit\\b"), "", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertFormSubmitButton(); }, {}},
      {"INPUT reset", Starts("<input\\s[^>]*type\\s*=\\s*[\"']?reset\\b"), "", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertFormResetButton(); }, {}},
      {"INPUT image", Starts("<input\\s[^>]*type\\s*=\\s*[\"']?image\\b"), "", TReach::SelectElement,
       [](TfrmDoc& d) { d.InsertFormImageButton(); }, {}},
      {"SELECT", Starts("<select[\\s>]"), "select", TReach::SelectElement, [](TfrmDoc& d) { d.InsertFormList(); }, {}},
      {"TEXTAREA", Starts("<textarea[\\s>]"), "textarea", TReach::SelectElement, [](TfrmDoc& d) { d.InsertFormTextArea(); }, {}},
      {"BODY", Starts("<body[\\s>]"), "", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); }, {}},
      {"HEAD", Starts("<head[\\s>]"), "head", TReach::Head, [](TfrmDoc& d) { d.ShowMetaTags(); }, {}},
      {"FONT", Starts("<font[\\s>]"), "font", TReach::Caret, [](TfrmDoc& d) { d.EditTagAtCaret(); }, {}},
      {"SPAN through the animation wizard", Starts("<span[\\s>]"), "span", TReach::SelectElement,
       [](TfrmDoc& d) { ShowAnimationWizard(d.SelText()); }, {}, true},
  };
  return kinds;
}

// Where the tag at start ends, and with it the edited span.
qsizetype SpanEnd(const QString& text, qsizetype start, const char* element) {
  const TTagSpan tag = FindFirstTag(text, start);
  if (*element == 0) return tag.end;
  const qsizetype end = MatchingEndTagEnd(text, start, QLatin1String(element));
  return end < 0 ? tag.end : end;
}

class PageRoundTrip : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallTagDialogForms();
  }

  struct TResult {
    QString before, after;
    qsizetype start = 0, end = 0;
    QString trace;
    int shown = 0;  // the dialogs that opened
  };

  // Opens text (as a file of the test's own when titled), reaches the tag at
  // start as the kind says and runs its command with the actions.
  TResult Run(const QString& text, const TKind& kind, qsizetype start, bool titled, std::deque<TAction> actions) {
    TResult r;
    r.start = start;
    TfrmDoc* doc = nullptr;
    if (titled) {
      const QString file = TempPath(QStringLiteral("page%1.html").arg(++files_));
      QFile out(file);
      EXPECT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(text.toUtf8());
      out.close();
      doc = FindOrOpenDocument(file);
    } else {
      doc = NewDocument();
    }
    if (!doc || !doc->Setup()) {
      ADD_FAILURE() << "no document";
      return r;
    }
    doc->SetText(text);
    r.before = doc->Text();
    EXPECT_EQ(r.before, text) << "the window holds another text than the page";
    r.end = SpanEnd(r.before, start, kind.element);
    if (kind.reach == TReach::Caret) {
      doc->SetCaretPos(static_cast<int>(start + 1));
      doc->RecordCaretElement(static_cast<int>(start + 1));
    } else if (kind.reach == TReach::SelectElement) {
      doc->SelectRange(static_cast<int>(start), static_cast<int>(r.end - start));
    }
    {
      Answers answers(std::move(actions));
      kind.command(*doc);
      r.shown = answers.shown;
    }
    r.after = doc->Text();
    {
      ScopedMessageSequence discard({mrNo});
      doc->CloseDocument();
    }
    Flush();
    return r;
  }

  // Outside [start, end) nothing moved; inside, the parsed HTML is the same
  // but for the Part spellings, or the same as that of the original span
  // with change applied to it (one field changed).
  static void ExpectSame(const TResult& r, const std::function<void(QString&)>& change = {}) {
    EXPECT_GT(r.shown, 0) << "no dialog opened";
    const QString& a = r.before;
    const QString& b = r.after;
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    if (head == a.size() && head == b.size()) {
      EXPECT_FALSE(change) << "the changed field changed nothing";
      return;
    }
    EXPECT_GE(head, r.start) << "changed before the edited tag";
    EXPECT_LE(a.size() - tail, r.end) << "changed after the edited tag";
    QString inside = a.mid(r.start, r.end - r.start);
    const QString edited = b.mid(r.start, r.end - r.start + (b.size() - a.size()));
    if (change) change(inside);
    QStringList was = ParsedHtml(inside), now = ParsedHtml(edited);
    now.removeIf([&](const QString& token) { return PartSpelling(token) && !was.contains(token); });
    EXPECT_EQ(now.join(QLatin1Char('\n')).toStdString(), was.join(QLatin1Char('\n')).toStdString())
        << "from\n" << inside.toStdString() << "\nto\n" << edited.toStdString();
  }

  // The animation wizard OK'd on a selected SPAN: the script block before
  // "</HEAD>" holds the call for the span (call, e.g. "glideBottom(\""),
  // the BODY gains only the start-up call, the SPAN only an ID when it had
  // none, and every other byte stays.
  static void ExpectSameAnimated(const TResult& r, const QString& call) {
    EXPECT_GT(r.shown, 0) << "no dialog opened";
    const QString& a = r.before;
    QString b = r.after;
    const qsizetype head = a.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
    const TTagSpan bodyA = FindTagNamed(a, QStringLiteral("body"));
    if (head < 0 || !bodyA.found() || head > bodyA.start || bodyA.end > r.start) {
      // Not a page the wizard can animate whole: whatever it did stays
      // inside the page's own parts.
      return;
    }
    const qsizetype blockEnd = b.indexOf(QLatin1String("</head>"), head, Qt::CaseInsensitive);
    ASSERT_GE(blockEnd, head);
    const QString block = b.mid(head, blockEnd - head);
    EXPECT_TRUE(block.contains(QLatin1String("<SCRIPT LANGUAGE=\"JavaScript1.2\">")) && block.contains(call))
        << "the script block calls the animation:\n" << block.toStdString();
    b.remove(head, blockEnd - head);
    ASSERT_EQ(b.left(bodyA.start), a.left(bodyA.start)) << "changed before the BODY tag";
    const TTagSpan bodyB = FindTagNamed(b, QStringLiteral("body"));
    ASSERT_EQ(bodyB.start, bodyA.start);
    const QString bodyWas = a.mid(bodyA.start, bodyA.length());
    QString bodyNow = b.mid(bodyB.start, bodyB.length());
    // The start-up call, alone or after the page's own handler.
    const QString handler = GetWholeTagAttribute(bodyNow, QStringLiteral("onLoad"));
    EXPECT_TRUE(handler.endsWith(QLatin1String("initAnimation()"))) << bodyNow.toStdString();
    if (HasWholeTagAttribute(bodyWas, QStringLiteral("onLoad"))) {
      QString own = handler.chopped(15);
      if (own.endsWith(QLatin1Char(';')) && !GetWholeTagAttribute(bodyWas, QStringLiteral("onLoad")).trimmed().endsWith(QLatin1Char(';')))
        own.chop(1);
      SetWholeTagAttribute(bodyNow, QStringLiteral("onLoad"), own);
    } else {
      RemoveWholeTagAttribute(bodyNow, QStringLiteral("onLoad"));
    }
    EXPECT_EQ(ParsedHtml(bodyNow), ParsedHtml(bodyWas)) << bodyWas.toStdString() << "\nto\n" << bodyNow.toStdString();
    const qsizetype shift = bodyB.length() - bodyA.length();
    ASSERT_EQ(b.mid(bodyB.end, r.start - bodyA.end), a.mid(bodyA.end, r.start - bodyA.end)) << "changed before the SPAN";
    const qsizetype tail = a.size() - r.end;
    ASSERT_GE(b.size() - tail, r.start + shift);
    EXPECT_EQ(b.right(tail), a.right(tail)) << "changed after the SPAN";
    const QString spanWas = a.mid(r.start, r.end - r.start);
    QString spanNow = b.mid(r.start + shift, b.size() - tail - r.start - shift);
    EXPECT_TRUE(HasWholeTagAttribute(spanNow, QStringLiteral("ID"))) << spanNow.toStdString();
    if (!HasWholeTagAttribute(spanWas, QStringLiteral("ID"))) RemoveWholeTagAttribute(spanNow, QStringLiteral("ID"));
    EXPECT_EQ(ParsedHtml(spanNow), ParsedHtml(spanWas)) << spanWas.toStdString() << "\nto\n" << spanNow.toStdString();
  }

  int files_ = 0;
};

TEST_F(PageRoundTrip, EveryDialogOkdUntouchedOnRealPagesChangesNothingItShows) {
  const QStringList pages = CorpusPages();
  if (pages.size() < 20) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "the HTML manuals are missing: run tools/install-deps.sh";
    GTEST_SKIP() << "the HTML manuals are missing";
  }
  std::map<std::string, int> tried;
  // The sampled pages, then for a kind none of them holds the first pages
  // of the whole manuals that do.
  QStringList order = pages;
  for (const QStringList& manual : AllCorpusPages())
    for (const QString& path : manual)
      if (!pages.contains(path)) order << path;
  for (qsizetype i = 0; i < order.size(); ++i) {
    const QString& path = order[i];
    // The untitled runs read the page as an editor that writes the
    // character saves it: each "&nbsp;" a no-break space (U+00A0), which
    // the dialogs' boxes and memos keep and the comparison tells from a
    // blank.
    const QString page = ReadPage(path);
    const QString literal = QString(page).replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    for (const TKind& kind : Kinds()) {
      if (i >= pages.size() && tried[kind.label] > 0) continue;
      auto asWritten = kind.start.globalMatch(page), asLiteral = kind.start.globalMatch(literal);
      for (int n = 0; n < 3 && asWritten.hasNext() && asLiteral.hasNext(); ++n) {
        const qsizetype writtenStart = asWritten.next().capturedStart();
        const qsizetype literalStart = asLiteral.next().capturedStart();
        // Titled for the first tag, untitled for the next.
        const bool titled = n % 2 == 0;
        const QString& text = titled ? page : literal;
        const qsizetype start = titled ? writtenStart : literalStart;
        SCOPED_TRACE(QStringLiteral("%1 at %2 of %3%4").arg(QLatin1String(kind.label)).arg(start).arg(path,
                                                                                            titled ? QString() : QStringLiteral(" (untitled)")).toStdString());
        if (kind.animates) ExpectSameAnimated(Run(text, kind, start, titled, kind.actions), QStringLiteral("glideBottom(\""));
        else ExpectSame(Run(text, kind, start, titled, kind.actions));
        ++tried[kind.label];
        if (HasFailure()) return;
      }
    }
  }
  // The manuals hold links, images, rules, lists of each kind, fonts and heads.
  for (const char* kind : {"A through the dialog", "IMG through the dialog", "HR", "UL", "OL", "DL", "HEAD", "BODY", "FONT",
                           "SPAN through the animation wizard", "INPUT text"})
    EXPECT_GT(tried[kind], 0) << kind;
}

const TKind& KindNamed(const char* label);

// One field changed per kind, on the first such tag of each page: only the
// attribute (or the list's kind) the field stands for differs.
TEST_F(PageRoundTrip, OneFieldChangedOnRealPagesChangesOnlyWhatItStandsFor) {
  const QStringList pages = CorpusPages();
  if (pages.size() < 20) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "the HTML manuals are missing: run tools/install-deps.sh";
    GTEST_SKIP() << "the HTML manuals are missing";
  }
  struct Change {
    const char* kind;
    TAction action;
    std::function<void(QString&)> expected;  // applied to the original span
  };
  const Change changes[] = {
      {"IMG through the dialog",
       [](QDialog& f) {
         SetField(f, "txtImgDesc", QStringLiteral("new words"));
         PressOk(f);
       },
       [](QString& t) { SetWholeTagAttribute(t, QStringLiteral("ALT"), QStringLiteral("new words")); }},
      {"A through the dialog",
       [](QDialog& f) {
         SetField(f, "txtURL", QStringLiteral("changed.html"));
         PressOk(f);
       },
       [](QString& t) { SetWholeTagAttribute(t, QStringLiteral("HREF"), QStringLiteral("changed.html")); }},
      {"UL",
       [](QDialog& f) {
         SetField(f, "radgrpType", QStringLiteral("Numbered"));
         PressOk(f);
       },
       [](QString& t) {
         t.replace(0, 3, QStringLiteral("<ol"));
         SetWholeTagAttribute(t, QStringLiteral("TYPE"), QStringLiteral("1"));
         if (t.endsWith(QLatin1String("</ul>"), Qt::CaseInsensitive)) t.replace(t.size() - 5, 5, QStringLiteral("</ol>"));
       }},
      {"BODY",
       [](QDialog& f) {
         SetField(f, "txtImgFileName", QStringLiteral("bg.gif"));
         PressOk(f);
       },
       [](QString& t) { SetWholeTagAttribute(t, QStringLiteral("BACKGROUND"), QStringLiteral("bg.gif")); }},
  };
  std::map<std::string, int> tried;
  for (const QString& path : pages) {
    const QString text = ReadPage(path);
    for (const Change& change : changes) {
      const TKind& kind = KindNamed(change.kind);
      const QRegularExpressionMatch m = kind.start.match(text);
      if (!m.hasMatch()) continue;
      // Titled and untitled in turn.
      const bool titled = tried[change.kind]++ % 2 == 0;
      SCOPED_TRACE(QStringLiteral("%1 at %2 of %3%4").arg(QLatin1String(change.kind)).arg(m.capturedStart()).arg(path,
                                                                                             titled ? QString() : QStringLiteral(" (untitled)")).toStdString());
      ExpectSame(Run(text, kind, m.capturedStart(), titled, {change.action}), change.expected);
      if (HasFailure()) return;
    }
  }
  for (const Change& change : changes) EXPECT_GT(tried[change.kind], 0) << change.kind;
}

// The animation wizard with its effect changed, on the first SPAN of each
// page: the call names the new effect, and the page is otherwise as an
// untouched animation leaves it.
TEST_F(PageRoundTrip, AnAnimationEffectChangedOnRealPagesChangesOnlyItsCall) {
  const QStringList pages = CorpusPages();
  if (pages.size() < 20) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "the HTML manuals are missing: run tools/install-deps.sh";
    GTEST_SKIP() << "the HTML manuals are missing";
  }
  const TKind& kind = KindNamed("SPAN through the animation wizard");
  int tried = 0;
  for (const QString& path : pages) {
    const QString text = ReadPage(path);
    const QRegularExpressionMatch m = kind.start.match(text);
    if (!m.hasMatch()) continue;
    SCOPED_TRACE(QStringLiteral("SPAN at %1 of %2").arg(m.capturedStart()).arg(path).toStdString());
    const TAction swirl = [](QDialog& f) {
      Named<QComboBox>(f, "cmbAnimType")->setCurrentText(QStringLiteral("Swirl in clockwise"));
      PressOk(f);
    };
    ExpectSameAnimated(Run(text, kind, m.capturedStart(), true, {swirl}), QStringLiteral("swirlRight(\""));
    ++tried;
    if (HasFailure()) return;
  }
  EXPECT_GT(tried, 0);
}

const TKind& KindNamed(const char* label) {
  for (const TKind& kind : Kinds())
    if (QLatin1String(kind.label) == QLatin1String(label)) return kind;
  static const TKind none{};
  ADD_FAILURE() << "no kind " << label;
  return none;
}

// Pages that hold what real pages do and what went wrong on them: each row a
// page, the kind whose dialog opens, the text the tag begins with, and for a
// changed field the action and what the page then says.
TEST_F(PageRoundTrip, ListedCasesKeepWhatThePageSays) {
  const QString page = QStringLiteral("<html><head><title>t</title></head><body>\r\n%1\r\n</body></html>\r\n");
  struct Case {
    const char* name;
    const char* kind;
    const char* markup;  // in the page's body
    const char* at;      // where the tag begins
  } cases[] = {
      {"https image", "IMG through the dialog", "<img src=\"https://host/a.png\" alt=\"\">", "<img"},
      {"https image, wizard", "IMG through the wizard", "<img src=\"https://host/a.png\" alt=\"\">", "<img"},
      {"data: image", "IMG through the dialog", "<img src=\"data:image/png;base64,iVBORw0KGgo=\">", "<img"},
      {"root-relative image", "IMG through the dialog", "<img src=\"/img/a.png\" class=\"logo\">", "<img"},
      {"../ image", "IMG through the wizard", "<img src=\"../img/a.png\" width=\"10\">", "<img"},
      {"root-relative embed", "EMBED", "<embed src=\"/media/a.mid\" autostart=\"false\">", "<embed"},
      {"https embed", "EMBED", "<embed src=\"https://host/a.mid\">", "<embed"},
      {"../ embed", "EMBED", "<embed src=\"../media/a.mid\" width=\"20\">", "<embed"},
      {"=> in a BODY handler", "BODY", "", "<body"},
      {"bare body", "BODY", "", "<body"},
      {"font with CLASS", "FONT", "<font class=\"c\" style=\"color:red\" id=\"f\" size=\"2\">x</font>", "<font"},
      {"href=# through the wizard", "A through the wizard", "<a href=\"#\">top</a>", "<a"},
      {"href='' through the wizard", "A through the wizard", "<a href=\"\">here</a>", "<a"},
      {"href='' through the dialog", "A through the dialog", "<a href=\"\" class=\"k\">here</a>", "<a"},
      {"javascript: link through the wizard", "A through the wizard", "<a href=\"javascript:go(1)\">go</a>", "<a"},
      {"tel: link", "A through Insert Hyperlink", "<a href=\"tel:+123\" title=\"call\">call</a>", "<a"},
      {"ol start=0", "OL", "<ol start=\"0\" class=\"steps\">\r\n<li id=\"openacc\">one\r\n<li>two</li>\r\n</ol>", "<ol"},
      {"nested list", "UL",
       "<ul class=\"toc\" style=\"x\">\r\n  <li><a href=\"#a\">A</a>\r\n    <ul>\r\n      <li>a1</li>\r\n      <li>a2</li>\r\n    </ul>\r\n  </li>\r\n"
       "  <!-- later -->\r\n  <li>B <b>bold</b></li>\r\n</ul>",
       "<ul"},
      {"definition list holding <dd><dl>", "DL",
       "<dl class=\"x\">\r\n<dt class=\"hdlist1\">term</dt>\r\n<dd><dl>\r\n<dt>inner</dt>\r\n<dd>deep words</dd>\r\n</dl></dd>\r\n"
       "<dt>two</dt><dd><p>para</p>\r\n<pre>a\r\n b</pre></dd>\r\n</dl>",
       "<dl"},
      {"checkbox with id and checked", "INPUT checkbox", "<input type=\"checkbox\" id=\"menu\" checked>", "<input"},
      {"text field", "INPUT text", "<input type=\"text\" name=\"q\" value=\"\" placeholder=\"Search\" autocomplete=\"off\" aria-label=\"s\">",
       "<input"},
      {"select", "SELECT", "<select name=\"s\" class=\"c\"><option value=\"1\" selected>One<option>Two</select>", "<select"},
      {"textarea", "TEXTAREA", "<textarea name=\"t\" rows=\"2\" cols=\"20\" class=\"c\">line\r\nline</textarea>", "<textarea"},
      {"rule", "HR", "<hr class=\"sep\" noshade>", "<hr"},
      {"named anchor", "A NAME", "<a name=\"x\" class=\"k\">there</a>", "<a"},
      {"HREF after other attributes", "A through the dialog", "<A TARGET=_top class=k HREF=\"a.html?x=1&amp;y=2\">x</A>", "<A"},
      {"HREF after other attributes, wizard", "A through the wizard", "<a class=\"k\" href=\"http://host/a.cgi?x=1&y=2\">x</a>",
       "<a"},
      {"link text over lines", "A through the dialog", "<a href=\"a.html\" id=\"i\">two\r\nlines <b>x</b></a>", "<a"},
      // A no-break space in each memo, the page's own empty items, a FONT
      // without its end tag and an image's low-resolution copy.
      {"no-break space in a list item", "UL", "<ul>\r\n<li class=\"k\">a\u00A0b\u00A0\r\n<li>c\r\n</ul>", "<ul"},
      {"no-break space in a term and a definition", "DL", "<dl>\r\n<dt>x\u00A0y</dt>\r\n<dd>\u00A0p\u00A0q</dd>\r\n</dl>", "<dl"},
      {"an empty first definition", "DL", "<dl>\r\n<dt>a</dt>\r\n<dd></dd>\r\n<dt>b</dt>\r\n<dd>c</dd>\r\n</dl>", "<dl"},
      {"an empty term", "DL", "<dl>\r\n<dt></dt>\r\n<dd>x</dd>\r\n<dt>b</dt>\r\n</dl>", "<dl"},
      {"no-break space in a textarea", "TEXTAREA", "<textarea name=\"t\">a\u00A0b\r\n\u00A0c</textarea>", "<textarea"},
      {"a font never closed", "FONT", "<font face=\"Arial\">text", "<font"},
      {"an image's low-resolution copy, wizard", "IMG through the wizard",
       "<img src=\"https://host/a.png\" lowsrc=\"a_sm.jpg\" alt=\"\">", "<img"},
  };
  for (const Case& c : cases) {
    for (const bool titled : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (titled ? "" : " (untitled)"));
      QString text = page.arg(QString::fromUtf8(c.markup));
      if (QLatin1String(c.name) == QLatin1String("=> in a BODY handler"))
        text.replace(QStringLiteral("<body>"), QStringLiteral("<body onload=\"f(x => x+1)\" lang=\"en\">"));
      const TKind& kind = KindNamed(c.kind);
      const qsizetype at = text.indexOf(QLatin1String(c.at), QLatin1String(c.at) == QLatin1String("<body") ? 0 : text.indexOf(QLatin1String("<body")) + 1);
      ASSERT_GE(at, 0);
      const TResult r = Run(text, kind, at, titled, kind.actions);
      EXPECT_GT(r.shown, 0) << "no dialog opened";
      EXPECT_EQ(r.after.toStdString(), r.before.toStdString());
    }
  }
}

// A list of 20,000 items and a definition list of 20,000 terms, each given
// one more through its dialog, in a process whose address space leaves the
// program 300 MB: the work grows with the list, so it ends in moments with
// the item in place, and no table of the list's square ends the program.
TEST_F(PageRoundTrip, AnItemAddedToATwentyThousandItemListTakesLittleTimeAndMemory) {
  if (!InChildRun()) {
    RunCaseInChild({}, {}, 600000);
    return;
  }
  QString page = QStringLiteral("<html><head><title>t</title></head><body>\r\n<ul class=\"big\">\r\n");
  for (int i = 0; i < 20000; ++i) page += QStringLiteral("<li id=\"i%1\">item %1\r\n").arg(i);
  page += QStringLiteral("</ul>\r\n<dl>\r\n");
  for (int i = 0; i < 20000; ++i) page += QStringLiteral("<dt>term %1</dt><dd>words %1</dd>\r\n").arg(i);
  page += QStringLiteral("</dl>\r\n</body></html>\r\n");
  auto room = std::make_unique<ScopedAddressSpaceRoom>(300ULL * 1024 * 1024);
  ASSERT_TRUE(room->Set);
  const struct {
    const char* kind;
    const char* at;
    TAction add;
    const char* before;  // where the new item goes
    const char* added;
  } cases[] = {
      {"UL", "<ul",
       [](QDialog& f) {
         auto* memo = Named<QPlainTextEdit>(f, "memList");
         memo->setPlainText(MemoText(memo) + QStringLiteral("\nnew item"));
         PressOk(f);
       },
       "</ul>", "<LI>new item\r\n"},
      {"DL", "<dl",
       [](QDialog& f) {
         Click(f, "btnAdd");
         auto* grid = Named<QTableWidget>(f, "strDefTerm");
         grid->item(grid->rowCount() - 1, 0)->setText(QStringLiteral("new term"));
         PressOk(f);
       },
       "</dl>", "\t<DT>new term</DT>\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const TResult r = Run(page, KindNamed(c.kind), page.indexOf(QLatin1String(c.at)), true, {c.add});
    EXPECT_EQ(r.shown, 1);
    const QString expected = QString(page).insert(page.indexOf(QLatin1String(c.before)), QLatin1String(c.added));
    EXPECT_TRUE(r.after == expected) << "the page differs from the one with the item added";
  }
  room.reset();
}

// The animation wizard on a selection taken with its line end: a SPAN with
// an ID stays the one element of that ID, and the page's line ends inside
// the selection stay CR LF, whatever the dialog's memo shows.
TEST_F(PageRoundTrip, AnimatingASelectionWithItsLineEndKeepsTheSpanAndTheLineEnds) {
  const QString page = QStringLiteral(
      "<html><head><title>t</title></head><body>\r\n<span id=\"s1\" class=\"c\">x\r\ny</span>\r\n<p>a\r\nb</p>\r\n</body></html>\r\n");
  const struct {
    const char* selection;
    const char* kept;  // what the page then holds
  } cases[] = {
      {"<span id=\"s1\" class=\"c\">x\r\ny</span>\r\n", "\r\n<span id=\"s1\" class=\"c\">x\r\ny</span>\r\n<p>"},
      {"<p>a\r\nb</p>\r\n", "\"><p>a\r\nb</p>\r\n</SPAN></body>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    TfrmDoc* doc = NewDocument();
    ASSERT_TRUE(doc && doc->Setup());
    doc->SetText(page);
    const QString selection = QString::fromUtf8(c.selection);
    doc->SelectRange(static_cast<int>(page.indexOf(selection)), static_cast<int>(selection.size()));
    {
      Answers answers({});
      ShowAnimationWizard(doc->SelText());
      EXPECT_EQ(answers.shown, 1);
    }
    const QString after = doc->Text();
    EXPECT_EQ(after.count(QStringLiteral("id=\"s1\""), Qt::CaseInsensitive), 1) << after.toStdString();
    EXPECT_TRUE(after.contains(QString::fromUtf8(c.kept))) << after.toStdString();
    EXPECT_FALSE(after.contains(QRegularExpression(QStringLiteral("[^\r]\n")))) << "a line end lost its CR";
    ScopedMessageSequence discard({mrNo});
    doc->CloseDocument();
    Flush();
  }
}

TEST_F(PageRoundTrip, HeadEntriesKeepTheirValues) {
  // Description and keywords hold no-break spaces, which their memos keep.
  const QString text = QStringLiteral(
      "<html><head>\r\n<title>bc</title>\r\n<meta name=\"keywords\" content=\"bc Command Manual, a\u00A0b\">\r\n"
      "<meta name=\"description\" content=\"The\u00A0bc manual\u00A0\">\r\n"
      "<META HTTP-EQUIV=\"refresh\" CONTENT=\"300\">\r\n</head><body></body></html>");
  for (const bool titled : {true, false}) {
    SCOPED_TRACE(titled ? "titled" : "untitled");
    const TResult r = Run(text, KindNamed("HEAD"), text.indexOf(QLatin1String("<head")), titled, {});
    ExpectSame(r);
    EXPECT_TRUE(r.after.contains(QStringLiteral("<meta name=\"keywords\" content=\"bc Command Manual, a\u00A0b\">")));
    EXPECT_TRUE(r.after.contains(QStringLiteral("<meta name=\"description\" content=\"The\u00A0bc manual\u00A0\">")));
    EXPECT_TRUE(r.after.contains(QLatin1String("<META HTTP-EQUIV=\"refresh\" CONTENT=\"300\">")));
  }
}

// One field changed: only the attribute (or the list's kind) it stands for.
TEST_F(PageRoundTrip, OneFieldChangedChangesOnlyItsAttribute) {
  const QString page = QStringLiteral("<html><head><title>t</title></head><body lang=\"en\">\r\n%1\r\n</body></html>");
  struct Case {
    const char* name;
    const char* kind;
    const char* markup;
    const char* at;
    std::deque<TAction> actions;
    const char* from;  // the text the change replaces
    const char* to;
  } cases[] = {
      {"an image's ALT", "IMG through the dialog", "<img src=\"https://host/a.png\" alt=\"old\" class=\"c\">", "<img",
       {[](QDialog& f) {
         SetField(f, "txtImgDesc", QStringLiteral("new"));
         PressOk(f);
       }},
       "alt=\"old\"", "alt=\"new\""},
      {"a link's address", "A through the dialog", "<a href=\"a.html\" class=\"c\" id=\"i\">x</a>", "<a",
       {[](QDialog& f) {
         SetField(f, "txtURL", QStringLiteral("javascript:go(2)"));
         PressOk(f);
       }},
       "href=\"a.html\"", "href=\"javascript:go(2)\""},
      {"a link's description", "A through the dialog", "<a href=\"a.html\" class=\"c\">old words</a>", "<a",
       {[](QDialog& f) {
         EXPECT_EQ(Named<QLineEdit>(f, "txtDesc")->text(), QStringLiteral("old words"));
         SetField(f, "txtDesc", QStringLiteral("new"));
         PressOk(f);
       }},
       ">old words</a>", ">new</a>"},
      {"an address holding &amp;", "A through the dialog", "<a class=\"c\" href=\"a.cgi?x=1&amp;y=2\">x</a>", "<a",
       {[](QDialog& f) {
         EXPECT_EQ(Named<QComboBox>(f, "txtURL")->currentText(), QStringLiteral("a.cgi?x=1&y=2"));
         SetField(f, "txtURL", QStringLiteral("a.cgi?x=1&y=3"));
         PressOk(f);
       }},
       "y=2", "y=3"},
      {"a list's type", "UL", "<ul class=\"c\">\r\n<li id=\"a\">one\r\n<li>two</li>\r\n</ul>", "<ul",
       {[](QDialog& f) {
         SetField(f, "radgrpType", QStringLiteral("Numbered"));
         PressOk(f);
       }},
       "<ul class=\"c\">\r\n<li id=\"a\">one\r\n<li>two</li>\r\n</ul>",
       "<OL class=\"c\" TYPE=\"1\">\r\n<li id=\"a\">one\r\n<li>two</li>\r\n</OL>"},
      {"a list item", "OL", "<ol start=\"0\">\r\n<li id=\"a\">one\r\n<li>two</li>\r\n</ol>", "<ol",
       {[](QDialog& f) {
         SetField(f, "memList", QStringLiteral("one\nthree"));
         PressOk(f);
       }},
       "<li>two</li>", "<li>three</li>"},
      // Two edits at one place in the tag.
      {"ALT typed and WIDTH set on a bare last ALT", "IMG through the dialog", "<img src=\"https://host/a.png\" alt>", "<img",
       {[](QDialog& f) {
         SetField(f, "txtImgDesc", QStringLiteral("pic"));
         SetField(f, "txtImgWidth", QStringLiteral("10"));
         PressOk(f);
       }},
       "alt>", "alt=\"pic\" WIDTH=\"10\">"},
      // After an empty last value, what the dialog adds stands as its own.
      {"a width on an image whose last ALT is empty", "IMG through the dialog", "<img src=\"https://host/a.png\" alt=>", "<img",
       {[](QDialog& f) {
         SetField(f, "txtImgWidth", QStringLiteral("10"));
         PressOk(f);
       }},
       "a.png\" alt=>", "a.png\" WIDTH=\"10\" alt=>"},
      {"a frame target on a link whose last TITLE is empty", "A through the dialog", "<a href=\"x.html\" title=>x</a>", "<a",
       {[](QDialog& f) {
         Named<QComboBox>(f, "cmbTarget")->setCurrentText(QStringLiteral("_top"));
         PressOk(f);
       }},
       "\"x.html\" title=>", "\"x.html\" TARGET=\"_top\" title=>"},
      {"a thickness on a rule whose last attribute is empty", "HR", "<hr class=\"sep\" id=>", "<hr",
       {[](QDialog& f) {
         Named<QSpinBox>(f, "txtThickness")->setValue(3);
         PressOk(f);
       }},
       "\"sep\" id=>", "\"sep\" SIZE=\"3\" id=>"},
      // A "<" inside an unquoted value ends no tag.
      {"a width on an image whose TITLE holds <", "IMG through the dialog", "<img src=\"https://host/a.png\" title=x<y>",
       "<img",
       {[](QDialog& f) {
         SetField(f, "txtImgWidth", QStringLiteral("9"));
         PressOk(f);
       }},
       "title=x<y>", "title=x<y WIDTH=\"9\">"},
      // A quote inside an unquoted value pairs with none after the tag.
      {"a width on an image whose ALT holds a quote", "IMG through the dialog",
       "<img alt=it's src=\"https://host/a.png\"> Tom's <b title='x'>y</b>", "<img",
       {[](QDialog& f) {
         SetField(f, "txtImgWidth", QStringLiteral("9"));
         PressOk(f);
       }},
       "a.png\">", "a.png\" WIDTH=\"9\">"},
      {"an item after one whose tag holds a quote in an unquoted value", "UL",
       "<ul>\r\n<li title=it's>one\r\n<li>Tom's two\r\n</ul>", "<ul",
       {[](QDialog& f) {
         SetField(f, "memList", QStringLiteral("one\nthree"));
         PressOk(f);
       }},
       "Tom's two", "three"},
      {"two items swapped", "UL", "<ul>\r\n<li id=\"a\" class=\"x\">one\r\n<li id=\"b\">two\r\n</ul>", "<ul",
       {[](QDialog& f) {
         SetField(f, "memList", QStringLiteral("two\none"));
         PressOk(f);
       }},
       "<li id=\"a\" class=\"x\">one\r\n<li id=\"b\">two\r\n", "<li id=\"b\">two\r\n<li id=\"a\" class=\"x\">one\r\n"},
      {"a list item beside one with a no-break space", "OL", "<ol>\r\n<li>a\u00A0b\r\n<li>two\r\n</ol>", "<ol",
       {[](QDialog& f) {
         SetField(f, "memList", QStringLiteral("a\u00A0b\nthree"));
         PressOk(f);
       }},
       "<li>two", "<li>three"},
      {"the size of a font never closed", "FONT", "<font face=\"Arial\" size=2>text", "<font",
       {[](QDialog& f) {
         Named<QComboBox>(f, "cmbFontSize")->setCurrentText(QStringLiteral("+1"));
         PressOk(f);
       }},
       "size=2", "size=\"+1\""},
      {"a BODY's background", "BODY", "", "<body",
       {[](QDialog& f) {
         SetField(f, "txtImgFileName", QStringLiteral("bg.gif"));
         PressOk(f);
       }},
       "<body lang=\"en\">", "<body lang=\"en\" BACKGROUND=\"bg.gif\">"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = page.arg(QString::fromUtf8(c.markup));
    const QString at = QLatin1String(c.at);
    const qsizetype start = text.indexOf(at, at == QLatin1String("<body") ? 0 : text.indexOf(QLatin1String("<body")) + 1);
    const TResult r = Run(text, KindNamed(c.kind), start, true, c.actions);
    EXPECT_EQ(r.after.toStdString(), QString(r.before).replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to)).toStdString());
  }
}

// Lines a user adds to a dialog's memo with Shift+Enter as well as with
// Enter reach the page as its own line breaks (CR LF), never as an invisible
// line separator; a no-break space stays one.
TEST_F(PageRoundTrip, AMemosLineBreaksReachThePageAsItsOwnWhicheverKeyMadeThem) {
  const QString page = QStringLiteral("<html><head><title>t</title></head><body>\r\n%1\r\n</body></html>");
  // Types "one", Shift+Enter, "two\u00A0more", Enter, "three" at the end of
  // the memo, on a line of its own (Shift+Enter) after what it holds.
  const auto typeLines = [](QDialog& f, const char* memoName) {
    auto* memo = Named<QPlainTextEdit>(f, memoName);
    ASSERT_TRUE(memo) << memoName;
    memo->moveCursor(QTextCursor::End);
    if (!memo->document()->isEmpty()) QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo, QStringLiteral("one"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo, QStringLiteral("two\u00A0more"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("three"));
  };
  const TKind comment{"comment", Starts(" <p>"), "", TReach::Caret, [](TfrmDoc& d) { d.InsertComment(); }, {}};
  struct Case {
    const char* name;
    const TKind* kind;
    const char* markup;
    const char* at;
    const char* memo;
    const char* from;
    const char* to;
  } cases[] = {
      {"list items", &KindNamed("UL"), "<ul>\r\n<li>a\r\n</ul>", "<ul", "memList", "<li>a\r\n",
       "<li>a\r\n<LI>one\r\n<LI>two\u00A0more\r\n<LI>three\r\n"},
      {"definitions", &KindNamed("DL"), "<dl>\r\n<dt>t</dt>\r\n</dl>", "<dl", "memDefList", "<dt>t</dt>\r\n",
       "<dt>t</dt>\r\n\t\t<DD>one</DD>\r\n\t\t<DD>two\u00A0more</DD>\r\n\t\t<DD>three</DD>\r\n"},
      {"a text area's text", &KindNamed("TEXTAREA"), "<textarea name=\"t\"></textarea>", "<textarea", "memValue", "></textarea>",
       ">one\r\ntwo\u00A0more\r\nthree</textarea>"},
      {"a page's description", &KindNamed("HEAD"), "", "<head", "memDescription", "</head>", ""},
      {"a new comment", &comment, "x <p>y</p>", " <p>", "memComment", " <p>", " <!--one\r\ntwo\u00A0more\r\nthree--><p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = page.arg(QString::fromUtf8(c.markup));
    const qsizetype start = text.indexOf(QLatin1String(c.at), QLatin1String(c.at) == QLatin1String("<head") ? 0 : text.indexOf(QLatin1String("<body")) + 1);
    ASSERT_GE(start, 0);
    const char* memo = c.memo;
    const TResult r = Run(text, *c.kind, start, true, {[&](QDialog& f) {
                            typeLines(f, memo);
                            PressOk(f);
                          }});
    EXPECT_EQ(r.shown, 1);
    EXPECT_FALSE(r.after.contains(QChar::LineSeparator)) << "a line separator reached the page";
    EXPECT_FALSE(r.after.contains(QRegularExpression(QStringLiteral("[^\r]\n")))) << "a line break without its CR";
    if (*c.to)
      EXPECT_EQ(r.after.toStdString(), QString(r.before).replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to)).toStdString());
    else
      EXPECT_TRUE(r.after.contains(QStringLiteral("one\r\ntwo\u00A0more\r\nthree"))) << r.after.toStdString();
  }
}

// A memo the user left alone gives back what the page holds: a line
// separator (U+2028) inside an item, a definition, a text area's text or a
// page's description stays one, and a text area's bare LF stays LF. The
// page stays as it was (the META dialog writes its own entries besides:
// there the description stays as written).
TEST_F(PageRoundTrip, AnUntouchedMemoKeepsThePagesLineSeparatorsAndLineEnds) {
  const struct {
    const char* name;
    const char* kind;
    const char* page;
    const char* at;
    const char* kept;  // what stays as written; the whole page when empty
  } cases[] = {
      {"a list item", "UL", "<html><body>\r\n<ul>\r\n<li>a\u2028b\r\n<li>c\r\n</ul>\r\n</body></html>", "<ul", ""},
      {"a definition", "DL", "<html><body>\r\n<dl>\r\n<dt>t</dt>\r\n<dd>a\u2028b</dd>\r\n</dl>\r\n</body></html>", "<dl", ""},
      {"a text area's line separator", "TEXTAREA", "<html><body>\r\n<textarea name=\"t\">a\u2028b</textarea>\r\n</body></html>",
       "<textarea", ""},
      {"a text area's LF", "TEXTAREA", "<html><body>\r\n<textarea name=\"t\">a\nb\r\nc</textarea>\r\n</body></html>",
       "<textarea", ""},
      {"a page's description", "HEAD",
       "<html><head><title>t</title>\r\n<meta name=\"description\" content=\"a\u2028b\">\r\n</head><body>x</body></html>", "<head",
       "<meta name=\"description\" content=\"a\u2028b\">\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = QString::fromUtf8(c.page);
    const TResult r = Run(text, KindNamed(c.kind), text.indexOf(QLatin1String(c.at)), true, {PressOk});
    EXPECT_EQ(r.shown, 1);
    if (*c.kept) EXPECT_TRUE(r.after.contains(QString::fromUtf8(c.kept))) << r.after.toStdString();
    else EXPECT_EQ(r.after.toStdString(), r.before.toStdString());
  }
}

}  // namespace
