// Shows the program's reusable controls (and, as they come, its forms) in
// one window. With --screenshot FILE it saves a picture of the window and
// ends, which works on the offscreen platform too. With --site-forms FOLDER
// it saves a picture of each page of the Internet Site Wizard and of the
// Internet Server Properties dialog, the Publishing Options and the transfer
// progress window there and ends. With --colour-forms
// FOLDER it saves pictures of the colour picker, the quick colour picker and
// the magnifier there and ends. With --website-forms FOLDER it saves a
// picture of each page of the WebSite Wizard, of each page of WebSite
// Properties (over a small web site made for it), of the Task Properties
// dialog, of Edit WebSite Resource in its two modes and of both panels of
// WebSite-Wide Replace there and ends.
#include "common/CURLHistory.h"
#include "common/HETreeView.h"
#include "common/WinSplit.h"
#include "common/brincomb.h"
#include "common/brinedit.h"
#include "imaging/bkcolorgrd.h"
#include "imaging/brinclr.h"
#include "imaging/fColorPicker.h"
#include "imaging/fQuickColor.h"
#include "imaging/uColourControlsInstall.h"
#include "imaging/uScreenSource.h"
#include "imaging/zoom.h"
#include "platform/MessageDlg.h"
#include "website/fEditError.h"
#include "website/fProjTasks.h"
#include "website/fProject.h"
#include "website/fProjectWiz.h"
#include "website/fProgress.h"
#include "website/fPublishTo.h"
#include "website/fServerWizard.h"
#include "website/fWSReplace.h"
#include "website/uProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QGuiApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <QTreeWidgetItem>

using namespace tabrix;

namespace {

// Builds one row for each input control, with sample values already in place. Both the main window
// and SaveColourForms use this page, and SaveColourForms looks up the colour picker by type, so a
// second TBrinColourPicker added here would make that lookup ambiguous.
QWidget* InputControls(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* form = new QFormLayout(page);

  auto* number = new TBrinEdit(page);
  number->NumericOnly = true;
  number->Max = 255;
  number->setText(QStringLiteral("128"));
  form->addRow(QStringLiteral("Red (0-255):"), number);

  auto* file = new TBrinEdit(page);
  // Labels and patterns alternate between the bars: "HTML files" goes with *.htm;*.html, and "All
  // files" with *.*.
  file->FileFilter = QStringLiteral("HTML files|*.htm;*.html|All files|*.*");
  file->SetFileBrowser(true);
  file->setText(QStringLiteral("/home/user/site/index.html"));
  form->addRow(QStringLiteral("Image file:"), file);

  auto* password = new TBrinEdit(page);
  password->setEchoMode(QLineEdit::Password);
  password->setText(QStringLiteral("secret"));
  form->addRow(QStringLiteral("Password:"), password);

  auto* recent = new TBrinCombo(page);
  recent->addItems({QStringLiteral("images/logo.gif"), QStringLiteral("images/back.jpg")});
  form->addRow(QStringLiteral("Recent:"), recent);

  auto* address = new TURLHistory(page);
  address->AddURL(QStringLiteral("http://www.example.com/"));
  address->setEditText(QStringLiteral("http://www.example.com/"));
  form->addRow(QStringLiteral("Address:"), address);

  auto* colour = new imaging::TBrinColourPicker(page);
  // FF8000 is red 255, green 128, blue 0. SaveColourForms samples the swatch at (1, 13), one pixel
  // in from the left edge and halfway down the fixed height of 27, so a change of size here has to
  // be matched there.
  colour->SetText(QStringLiteral("FF8000"));
  colour->setFixedSize(113, 27);
  form->addRow(QStringLiteral("Colour:"), colour);

  auto* grid = new TBKColorGrid(page);
  grid->SetGridOrdering(TGridOrdering::go8x2);
  grid->setFixedSize(160, 40);
  grid->Logic().SetBackgroundEnabled(false);
  grid->Logic().ForegroundText = QStringLiteral("BG");
  grid->Logic().SetForegroundIndex(8);
  form->addRow(QStringLiteral("Background:"), grid);

  auto* buttons = new QWidget(page);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  auto* picker = new QPushButton(QStringLiteral("Color Picker..."), buttons);
  // The colour control is also the context object of the connection, so Qt drops the connection
  // when the control is destroyed and the lambda can't run with a stale pointer.
  QObject::connect(picker, &QPushButton::clicked, colour, [colour] { colour->OpenPicker(); });
  auto* quick = new QPushButton(QStringLiteral("Quick Color..."), buttons);
  QObject::connect(quick, &QPushButton::clicked, quick, [quick] {
    // show() returns at once, so the form has to live on the heap; a local one would be destroyed
    // as soon as this handler ended.
    auto* form = new TfrmQuickColor();
    form->InsertColorValue = [](const QString& text) { std::printf("inserted %s\n", qPrintable(text)); };
    // A window without a parent is placed in screen coordinates, so the button's lower left corner
    // is mapped to the screen first. The form then opens just below the button.
    form->move(quick->mapToGlobal(QPoint(0, quick->height())));
    form->show();
    form->activateWindow();
  });
  row->addWidget(picker);
  row->addWidget(quick);
  form->addRow(QString(), buttons);
  return page;
}

// Lets the window system draw what was shown.
void Settle(int milliseconds) {
  // Runs a nested event loop for the whole time given. A plain processEvents handles only what is
  // already waiting, while a real window system may send its expose and resize events a little
  // later.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The colour forms as a user first meets them. On an X11 desktop the picker
// samples and the magnifier reads the real screen (the gallery's controls
// shown on it); elsewhere they read a picture of those controls.
bool SaveColourForms(const QString& folder) {
  // Message boxes that come through this hook are answered OK at once, as there is no user to
  // close them in a picture run.
  SetMessageDlgHook([](const MessageDlgRequest&) { return mrOk; });
  // Holds the combined result. In the lines below the save stands on the left of && and the old
  // value on the right, so one failed picture doesn't stop the later ones from being written, yet
  // the final result is still false.
  bool saved = true;
  QWidget controls;
  controls.setLayout(new QHBoxLayout);
  controls.layout()->addWidget(InputControls(&controls));
  controls.move(0, 0);
  controls.resize(420, 300);
  controls.show();
  Settle(300);
  // The real screen is used only when Qt runs on X11 and the screen source reports that it can
  // read. The picture taken next depends on the controls having been shown and settled first.
  const bool realScreen = QGuiApplication::platformName() == QLatin1String("xcb") && ScreenSource().CanRead();
  TPictureScreen picture(controls.grab().toImage());
  if (!realScreen) InstallScreenSource(&picture);
  std::printf("screen %s\n", realScreen ? "x11" : "picture");

  TfrmColorPicker picker;
  picker.move(440, 0);
  picker.show();
  // This button is pressed here and once more after the magnifier, which puts the setting back. A
  // return added between the two presses would leave it changed.
  picker.btnMoreColorClick();
  Settle(300);
  // The orange of the colour-value control's swatch, read off the screen.
  auto* colour = controls.findChild<imaging::TBrinColourPicker*>();
  // The point has to suit the source being read. The real screen needs global coordinates, while
  // the picture begins at the top left corner of the controls window, so there the point is taken
  // relative to that window.
  const QPoint swatch = realScreen ? colour->mapToGlobal(QPoint(1, 13)) : colour->mapTo(&controls, QPoint(1, 13));
  picker.SampleAt(swatch);
  const TColor sampled = picker.Logic().Current();
  std::printf("sampled %d,%d,%d at %d,%d\n", RedOf(sampled), GreenOf(sampled), BlueOf(sampled), swatch.x(),
              swatch.y());
  picker.btnFindClick();
  Settle(100);
  saved = picker.grab().save(folder + QStringLiteral("/color-picker.png")) && saved;

  // Fetched before the button is pressed, so that the hook can tell the magnifier from another
  // dialog; another one is simply cancelled.
  TfrmZoom* zoom = picker.Zoom();
  // The hook stands in for the modal loop: it shows the form, works it, takes the picture, hides
  // it and returns the result that closing it would have given.
  SetModalHook([&](QDialog& form) -> int {
    if (&form != zoom) return mrCancel;
    zoom->move(440, 440);
    zoom->show();
    Settle(300);
    // Magnify is given a point in the form's own coordinates, so the form must already be in its
    // place. With its client area at (440, 440), a swatch at (100, 150) becomes (-340, -290),
    // which is outside the form.
    zoom->Magnify(zoom->mapFromGlobal(swatch), false);
    Settle(100);
    std::printf("magnified %d,%d %dx%d\n", zoom->LastSource().x(), zoom->LastSource().y(),
                zoom->LastSource().width(), zoom->LastSource().height());
    // With no magnified image the picture isn't written at all and the run counts as failed.
    saved = zoom->HasImage() && zoom->grab().save(folder + QStringLiteral("/magnifier.png")) && saved;
    zoom->hide();
    return mrOk;
  });
  picker.btnZoomClick();
  // The hook refers to locals of this function, so it is removed before they go out of scope.
  SetModalHook({});
  picker.btnMoreColorClick();  // leave the setting as it was

  TfrmQuickColor quick;
  quick.InsertColorValue = [](const QString&) {};
  quick.show();
  Settle(100);
  saved = quick.grab().save(folder + QStringLiteral("/quick-color.png")) && saved;
  saved = controls.grab().save(folder + QStringLiteral("/colour-controls.png")) && saved;
  // The installed source may be the local picture, so its pointer must be withdrawn before the
  // function returns.
  InstallScreenSource(nullptr);
  return saved;
}

// Adds groups and leaves out of alphabetical order, which gives a text sort something to move; the
// sorting itself is left to main. Items belong to the tree or node passed to their constructor, so
// none needs deleting here.
THETreeView* SortedTree(QWidget* parent) {
  auto* tree = new THETreeView(parent);
  tree->setHeaderLabel(QStringLiteral("Syntax files"));
  for (const char* group : {"Scripts", "Markup", "Styles"}) {
    auto* node = new QTreeWidgetItem(tree, {QString::fromLatin1(group)});
    for (const char* leaf : {"zeta", "alpha", "mid"}) new QTreeWidgetItem(node, {QString::fromLatin1(leaf)});
    node->setExpanded(true);
  }
  return tree;
}

// One picture per wizard page and one of the editor, filled in as a user would.
bool SaveSiteForms(const QString& folder) {
  TfrmServerWizard wizard;
  wizard.edtName->setText(QStringLiteral("Home"));
  wizard.edtAddress->setText(QStringLiteral("ftp.example.com"));
  wizard.edtLogin->setText(QStringLiteral("ann"));
  wizard.edtPassword->setText(QStringLiteral("secret"));
  wizard.edtDirectory->setText(QStringLiteral("/public_html"));
  wizard.resize(520, 400);
  wizard.show();
  bool saved = true;
  // The names follow the page order of the wizard. The loop's limit of 5 and the 4 that marks the
  // last page must change together with this list.
  const char* names[] = {"wizard-intro", "wizard-server", "wizard-login", "wizard-advanced", "wizard-final"};
  for (int page = 0; page < 5; ++page) {
    // The page is set directly and not through the Next button, so the button states are set by
    // hand: page 0 has Back disabled, and page 4 shows Finish in place of Next.
    wizard.pages->setCurrentIndex(page);
    wizard.btnBack->setEnabled(page > 0);
    wizard.btnNext->setVisible(page < 4);
    wizard.btnFinish->setVisible(page == 4);
    QApplication::processEvents();
    saved = wizard.grab().save(folder + QLatin1Char('/') + QLatin1String(names[page]) + QStringLiteral(".png")) && saved;
  }
  TfrmFTPServer editor(QString(), nullptr);
  editor.edtName->setText(QStringLiteral("Home"));
  editor.edtAddress->setText(QStringLiteral("ftp.example.com"));
  editor.edtLogin->setText(QStringLiteral("ann"));
  editor.edtPassword->setText(QStringLiteral("secret"));
  editor.show();
  QApplication::processEvents();
  saved = editor.grab().save(folder + QStringLiteral("/ftp-server.png")) && saved;

  TfrmPublishTo publish;
  publish.show();
  QApplication::processEvents();
  saved = publish.grab().save(folder + QStringLiteral("/publishing-options.png")) && saved;

  // A file a third of the way through, after one finished file.
  TfrmFTPProgress progress;
  progress.Show({});
  progress.StartFile(QStringLiteral("/site/index.html"), 30'000, true);
  progress.ShowProgress(30'000, 1'500);
  progress.EndFile();
  // No EndFile follows this start, so the window is caught with the second file still under way.
  progress.StartFile(QStringLiteral("/site/images/photo.jpg"), 600'000, true);
  progress.ShowProgress(200'000, 4'000);
  QApplication::processEvents();
  return progress.grab().save(folder + QStringLiteral("/transfer-progress.png")) && saved;
}

// Handles waiting events first, so that a page change or new text has reached the layout before
// the picture is taken. The folder must already exist, since saving doesn't create it; a failed
// write returns false.
bool SaveGrab(QWidget& form, const QString& folder, const QString& name) {
  QApplication::processEvents();
  return form.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The web-site forms, filled in as a user would, over a web site made in a
// temporary folder.
bool SaveWebSiteForms(const QString& folder) {
  // Deletes its folder when destroyed. Being declared first it is destroyed last, after the
  // project and the forms that use files in it.
  QTemporaryDir work;
  const QString base = work.path() + QStringLiteral("/Demo");
  QDir().mkpath(base + QStringLiteral("/images"));
  bool saved = true;
  {
    TfrmProjectWiz wizard;
    // Supplies an empty list of site names, so no names from the machine reach the wizard through
    // this callback.
    wizard.Model().SiteNames = [] { return QStringList(); };
    wizard.txtName->setText(QStringLiteral("Demo"));
    wizard.txtDocuments->setText(base);
    wizard.txtWebServer->setText(QStringLiteral("ftp.example.com"));
    wizard.txtWebDir->setText(QStringLiteral("/public_html"));
    wizard.txtUser->setText(QStringLiteral("ann"));
    wizard.txtPassword->setText(QStringLiteral("secret"));
    wizard.show();
    for (int page = 0; page < wizard.pageLink->count(); ++page) {
      wizard.pageLink->setCurrentIndex(page);
      wizard.butBack->setEnabled(page > 0);
      wizard.butNext->setVisible(page + 1 < wizard.pageLink->count());
      wizard.butFinish->setVisible(page + 1 == wizard.pageLink->count());
      // The file name ends in the page's object name, so pages need distinct object names or a
      // later picture would overwrite an earlier one.
      saved = SaveGrab(wizard, folder, QStringLiteral("website-wizard-") + wizard.pageLink->widget(page)->objectName()) && saved;
    }
    wizard.Model().CreateHomePage = true;
    // Carries the typed fields over to the model. It must come before CreateWebSiteFile, which is
    // called on the model and not on the form.
    wizard.FormToModel();
    saved = wizard.Model().CreateWebSiteFile() && saved;
  }
  TTabrixProject project(nullptr, nullptr, QStringLiteral("gallery"));
  // This path repeats the documents folder and site name typed into the wizard above; if either
  // changes there, the file won't be found here.
  const QString site = base + QStringLiteral("/Demo.tws");
  // The rules and the time are written before the project opens the file, so they are already in
  // it at that moment.
  TWebSiteFile(site).SetReplaceRules({{QStringLiteral("(c)"), QStringLiteral("&copy;"), false, {}}});
  TWebSiteFile(site).SetTimeOpen(125);
  if (!project.OpenWebSite(site)) return false;
  {
    TfrmProject properties(project);
    properties.Model().SiteNames = [] { return QStringList(); };
    properties.LoadSettings();
    properties.show();
    for (int page = 0; page < properties.pageProjects->count(); ++page) {
      properties.pageProjects->setCurrentIndex(page);
      saved = SaveGrab(properties, folder, QStringLiteral("website-properties-") + properties.pageProjects->widget(page)->objectName()) &&
              saved;
    }
  }
  TfrmProjTasks task;
  TTaskDetails details;
  details.Subject = QStringLiteral("Replace the logo");
  details.To = QStringLiteral("Ann");
  details.From = QStringLiteral("Bob");
  details.Status = 1;
  details.Category = QStringLiteral("Images");
  // A fixed date keeps the picture the same from run to run.
  details.Due = details.Begin = QDateTime(QDate(2024, 3, 6), QTime(9, 30));
  details.FileName = base + QStringLiteral("/index.html");
  details.Description = QStringLiteral("Use the new colours.\r\nKeep the old one in images/old.\r\n");
  // ShowEdit loads the details into the model and ModelToForm then copies them to the fields; the
  // other order would copy the model before it held them.
  task.Model().ShowEdit(details, base);
  task.ModelToForm();
  task.show();
  saved = SaveGrab(task, folder, QStringLiteral("task-properties")) && saved;

  // A broken link used by two pages, and an outside image used by one.
  TLinkDocList link;
  // Only the images folder was made above and nothing here writes logo.gif, which is what leaves
  // this link without a target.
  link.Key = base + QStringLiteral("/images/logo.gif");
  link.Kind = lkLocalImage;
  for (const char* page : {"/index.html", "/about/team.html"})
    link.AddDocument({lkLocalImage, base + QLatin1String(page), link.Key, QStringLiteral("images/logo.gif"),
                      QStringLiteral("<img src=\"images/logo.gif\">"), 0, QStringLiteral("src")});
  TResourceDocList outside;
  // The shared folder lies beside Demo, not inside it. From Demo/index.html, ../shared/banner.png
  // goes up to the temporary folder and then down to this same path.
  outside.Key = work.path() + QStringLiteral("/shared/banner.png");
  outside.AddDocument({lkLocalImage, base + QStringLiteral("/index.html"), outside.Key, QStringLiteral("../shared/banner.png"),
                       QStringLiteral("<img src=\"../shared/banner.png\">"), 0, QStringLiteral("src")});
  // Without a link checker both pictures are passed over and the result stays as it was.
  if (TLinkChecker* checker = project.LinkChecker()) {
    TEditErrorModel editModel(*checker, link, false);
    TfrmEditError edit(editModel);
    edit.show();
    saved = SaveGrab(edit, folder, QStringLiteral("edit-resource")) && saved;
    // The last argument selects the mode: false above for editing the link, true here for
    // collecting the outside file. Each model is declared before its form, so it outlives the form
    // that uses it.
    TEditErrorModel collectModel(*checker, outside, true);
    TfrmEditError collect(collectModel);
    collect.show();
    saved = SaveGrab(collect, folder, QStringLiteral("edit-resource-collect")) && saved;
  }
  TWSReplaceModel replaceModel;
  TfrmWSReplace replace(replaceModel, {base + QStringLiteral("/index.html"), base + QStringLiteral("/about/team.html")},
                        QString());
  replace.show();
  saved = SaveGrab(replace, folder, QStringLiteral("website-replace")) && saved;
  // Switches to the text panel, so the picture of the first panel has to be taken before this.
  replace.buttTextClick();
  replace.edtFind->setText(QStringLiteral("Copyright 2023"));
  replace.edtReplace->setText(QStringLiteral("Copyright 2024"));
  replace.chkWholeWord->setChecked(true);
  saved = SaveGrab(replace, folder, QStringLiteral("website-replace-text")) && saved;
  // Closes the site while its temporary folder still exists; the folder goes when the function
  // returns.
  project.CloseWebSite();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption shot(QStringLiteral("screenshot"), QStringLiteral("Save a picture to FILE and end."),
                                QStringLiteral("FILE"));
  parser.addOption(shot);
  const QCommandLineOption siteForms(QStringLiteral("site-forms"),
                                     QStringLiteral("Save pictures of the Internet site forms into FOLDER and end."),
                                     QStringLiteral("FOLDER"));
  parser.addOption(siteForms);
  const QCommandLineOption colourForms(QStringLiteral("colour-forms"),
                                       QStringLiteral("Save pictures of the colour forms into FOLDER and end."),
                                       QStringLiteral("FOLDER"));
  parser.addOption(colourForms);
  const QCommandLineOption websiteForms(QStringLiteral("website-forms"),
                                        QStringLiteral("Save pictures of the web-site forms into FOLDER and end."),
                                        QStringLiteral("FOLDER"));
  parser.addOption(websiteForms);
  // Ends the program itself on --help or an unknown option, so the code below sees only valid
  // switches.
  parser.process(app);
  // Done ahead of the branches below, so that the picture runs and the ordinary window alike have
  // it in place.
  InstallImagingColourControls();
  // When several folder switches are given only the first in this order is carried out, and
  // --screenshot is then ignored. The exit status is 0 if the function reports success, otherwise
  // 1.
  if (parser.isSet(siteForms)) return SaveSiteForms(parser.value(siteForms)) ? 0 : 1;
  if (parser.isSet(websiteForms)) return SaveWebSiteForms(parser.value(websiteForms)) ? 0 : 1;
  if (parser.isSet(colourForms)) return SaveColourForms(parser.value(colourForms)) ? 0 : 1;

  QWidget window;
  window.setWindowTitle(QStringLiteral("Tabrix control gallery"));
  auto* row = new QHBoxLayout(&window);
  // No spacing, so the splitter touches the tree it resizes.
  row->setSpacing(0);
  THETreeView* tree = SortedTree(&window);
  SetControlAlign(tree, TAlign::alLeft);
  tree->setFixedWidth(180);
  auto* split = new TWinSplit(&window);
  split->setFixedWidth(5);
  split->SetTargetControl(tree);
  split->SetMinTargetSize(80);
  row->addWidget(tree);
  row->addWidget(split);
  // The stretch of 1 gives this page the width left over: of 640 pixels the tree takes 180 and the
  // splitter 5, leaving 455 less the margins.
  row->addWidget(InputControls(&window), 1);
  window.resize(640, 380);
  window.show();
  // Comes after the tree has been filled, so the text sort has all the items to work on before the
  // type is set back to stNone.
  tree->SetSortType(stText);
  tree->SetSortType(stNone);

  if (!parser.isSet(shot)) return app.exec();
  // Without an event loop running, the show and layout events must be handled here or the picture
  // could miss them.
  QApplication::processEvents();
  return window.grab().save(parser.value(shot)) ? 0 : 1;
}
