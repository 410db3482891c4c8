/*
 * Takes links apart into edit boxes and puts them together again, for a simple dialog and for a
 * wizard with boxes for each kind of link. The scheme of the HREF decides the kind, and the kind
 * decides which part of the address each box holds. The wizard's ParseLink records both the
 * address and a snapshot of the boxes, and BuildURL returns the recorded address while the boxes
 * still match. For web, file and FTP links the part after "#" travels apart from the address as
 * the jump target, and the dialog's Close joins its own jump to the URL at the end.
 */
#include "tagdialogs/uLinkModel.h"

#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"

#include <QRegularExpression>

namespace tabrix {

namespace {

// The starting tag for a new link, used wherever SourceTag is empty.
const QString kEmptyLink = QStringLiteral("<A HREF=\"\">");

// The scheme of an address ("http" of "HTTP://x"); empty when it has none. A
// single letter before ":" is no scheme.
QString SchemeOf(const QString& href) {
  // At least two characters must stand before the colon, so "C:/a.htm" has no scheme. Neither has
  // "docs/a:b", because the slash ends the run before the colon is reached. Leading blanks are
  // allowed.
  static const QRegularExpression scheme(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]+):"));
  const QRegularExpressionMatch m = scheme.match(href);
  return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// The address without "scheme://" (or "scheme:").
QString AfterScheme(const QString& url) {
  const qsizetype slashes = url.indexOf(QStringLiteral("://"));
  if (slashes >= 0) return url.mid(slashes + 3);
  const qsizetype colon = url.indexOf(QLatin1Char(':'));
  return colon >= 0 ? url.mid(colon + 1) : url;
}

// The boxes show an attribute as the page means it ("&amp;" is "&"), and
// what they hold goes back written fit for the page.
QString ShownAttribute(const QString& tag, const QString& name) { return MarkupValuePlain(GetWholeTagAttribute(tag, name)); }
void SetShownAttribute(QString& tag, const QString& name, const QString& shown) {
  SetWholeTagAttribute(tag, name, AttributeValueText(shown));
}

// Sets TARGET on the link's opening tag, or takes it off for an empty value.
void SetTarget(QString& tag, const QString& target) {
  if (target.isEmpty()) RemoveWholeTagAttribute(tag, QStringLiteral("TARGET"));
  else SetShownAttribute(tag, QStringLiteral("TARGET"), target);
}

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

// Joins a path to a URL with one "/" between them, however the parts end
// and begin.
void AppendPath(QString& url, const QString& path) {
  QString rest = path;
  while (rest.startsWith(QLatin1Char('/')) && url.endsWith(QLatin1Char('/'))) rest.remove(0, 1);
  if (!url.endsWith(QLatin1Char('/')) && !rest.startsWith(QLatin1Char('/'))) url += QLatin1Char('/');
  url += rest;
}

// Splits "server[:port]/path/file#target" as the web and FTP boxes show it.
void SplitServerUrl(const QString& url, QString& server, QString& port, QString& path, QString& file, QString& target) {
  const QString rest = AfterScheme(url);
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  server = slash < 0 ? rest : rest.left(slash);
  if (const qsizetype colon = server.indexOf(QLatin1Char(':')); colon >= 0) {
    port = server.mid(colon + 1);
    server.truncate(colon);
  }
  const QString tail = slash < 0 ? QString() : rest.mid(slash + 1);
  const qsizetype last = tail.lastIndexOf(QLatin1Char('/'));
  path = last < 0 ? QString() : tail.left(last);
  file = last < 0 ? tail : tail.mid(last + 1);
  if (const qsizetype hash = file.indexOf(QLatin1Char('#')); hash >= 0) {
    target = file.mid(hash + 1);
    file.truncate(hash);
  }
}

}  // namespace

QStringList LinkKindCaptions() {
  return {QStringLiteral("Web Site Link"),  QStringLiteral("File Link"),      QStringLiteral("FTP Link"),
          QStringLiteral("Email Link"),     QStringLiteral("Newsgroup Link"), QStringLiteral("Telnet Link"),
          QStringLiteral("Gopher Link")};
}

int LinkKindOfHref(const QString& href) {
  // A blank address counts as a web link, so a new link starts with that kind. "page.htm" has no
  // scheme and is a file link; https and schemes not listed below, such as "tel", fall through to
  // the web kind.
  if (Blank(href)) return lkWeb;
  const QString scheme = SchemeOf(href);
  if (scheme.isEmpty() || scheme == QLatin1String("file")) return lkFile;
  if (scheme == QLatin1String("ftp")) return lkFtp;
  if (scheme == QLatin1String("mailto")) return lkMail;
  if (scheme == QLatin1String("news")) return lkNews;
  if (scheme == QLatin1String("telnet")) return lkTelnet;
  if (scheme == QLatin1String("gopher")) return lkGopher;
  return lkWeb;
}

// ---------------------------------------------------------------------------
// The link dialog

void TLinkModel::ParseLink() {
  const QString folded = SourceTag.toLower();
  if (!parsed_) {
    // Decided on the first call alone: the truncation below removes "</a>" from SourceTag, so a
    // later call would find an HREF without a closing tag and wrongly turn the option off.
    CloseLinkTag = !folded.contains(QLatin1String("href")) || folded.contains(QLatin1String("</a>"));
    parsed_ = true;
  }
  // Cuts the closing tag and what follows it; Close adds a closing tag again when CloseLinkTag is
  // set.
  if (const qsizetype close = folded.indexOf(QLatin1String("</a>")); close >= 0) SourceTag.truncate(close);
  URL = ShownAttribute(SourceTag, QStringLiteral("HREF"));
  // A link that has an HREF keeps it, even an empty one; only a new link
  // starts with its kind's prefix.
  if (URL.isEmpty() && Blank(JumpTarget) && !HasWholeTagAttribute(SourceTag, QStringLiteral("HREF"))) {
    // LinkKind counts from 1 in the order of this table, which differs from the order of
    // LinkKindCaptions: 2 is "mailto:" here. Values outside 1 to 4 leave the URL empty.
    static const char* const prefixes[] = {"http://", "mailto:", "ftp://", "news://"};
    if (LinkKind >= 1 && LinkKind <= 4) URL = QLatin1String(prefixes[LinkKind - 1]);
  }
  // The kind comes from the tag's own HREF, not from URL, which may hold just a prefix by now.
  if (!SourceTag.isEmpty()) TypeIndex = LinkKindOfHref(GetWholeTagAttribute(SourceTag, QStringLiteral("HREF")));
  FrameTarget = ShownAttribute(SourceTag, QStringLiteral("TARGET"));
  Description = LinkText;
  Jump = JumpTarget;
}

// Gives the opening tag with the current address and frame. The jump, the description and the
// closing tag are left to Close.
QString TLinkModel::CurrentLink() const {
  QString tag = SourceTag.isEmpty() ? kEmptyLink : SourceTag;
  SetShownAttribute(tag, QStringLiteral("HREF"), URL);
  SetTarget(tag, FrameTarget);
  return tag;
}

void TLinkModel::Close(bool ok) {
  TagText = SourceTag.isEmpty() ? kEmptyLink : SourceTag;
  // On cancel the result is SourceTag as ParseLink left it, or the empty link.
  if (!ok) return;
  QString url = URL;
  if (url.trimmed().toLower() == QLatin1String("http://") && !Blank(Jump)) url.clear();
  // The "#" is optional in the box, so "top" and "#top" give the same address.
  if (!Jump.isEmpty()) url += Jump.startsWith(QLatin1Char('#')) ? Jump : QLatin1Char('#') + Jump;
  SetShownAttribute(TagText, QStringLiteral("HREF"), url);
  SetTarget(TagText, FrameTarget);
  // Everything after the opening tag is cut before the description is added, otherwise the old
  // link text would stay in front of the new. The end is looked up after the attributes are set,
  // because setting them can change the tag's length.
  const TTagSpan open = FindFirstTag(TagText);
  if (open.found()) TagText.truncate(open.end);
  TagText += Description;
  // A description that already contains "</A>" gets no second one.
  if (CloseLinkTag && !TagText.toUpper().contains(QLatin1String("</A>"))) TagText += TTabrixOptions::FormatTag(QStringLiteral("</A>"));
}

QStringList TLinkModel::ParseForInternalLinks(const QString& documentText) {
  QStringList names;
  const QString marker = QStringLiteral("<a name=");
  // Finds anchors whose NAME directly follows "<a ", in any letter case. The names come in
  // document order, and a name used twice is listed twice.
  for (qsizetype at = documentText.indexOf(marker, 0, Qt::CaseInsensitive); at >= 0;
       at = documentText.indexOf(marker, at + 1, Qt::CaseInsensitive)) {
    const qsizetype close = documentText.indexOf(QLatin1Char('>'), at);
    // Without a ">" the length -1 takes the rest of the text, so an unfinished tag at the end can
    // still give its name.
    const QString fragment = documentText.mid(at, close < 0 ? -1 : close - at + 1);
    const QString name = GetWholeTagAttribute(fragment, QStringLiteral("name"));
    if (!name.trimmed().isEmpty()) names << name;
  }
  return names;
}

// ---------------------------------------------------------------------------
// The link wizard

TLinkWizLayout TLinkWizModel::LayoutForKind(int kind) {
  const QString server = QStringLiteral("Server name (eg. www.example.org)");
  const QString path = QStringLiteral("Path (eg. Mysubdirectory)");
  const QString file = QStringLiteral("File name (eg. Myhtmlfile.htm)");
  TLinkWizLayout l;
  // The labels tell the user what BoxA, BoxB and BoxC mean for the kind, so they must agree with
  // how ParseLink fills the boxes and BuildURL joins them. For telnet B and C are user and
  // password, for FTP and web links path and file.
  switch (kind) {
    case lkFile:
      l.description = QStringLiteral("A file link lets you create a clickable link to a file within the same Web site.");
      l.labelA = file;
      l.fileButton = true;
      break;
    case lkFtp:
      l.description = QStringLiteral("An FTP link lets you create a clickable link to an FTP site, used mostly for downloading files.");
      l.labelA = server, l.labelB = path, l.labelC = file;
      break;
    case lkMail:
      l.description = QStringLiteral(
          "An email link lets you create a clickable link which allows viewers of your page to send email to the address you choose.");
      l.labelA = QStringLiteral("Email address");
      l.advanced = false;
      break;
    case lkNews:
      l.description = QStringLiteral("A news link lets you create a clickable link which will send someone to a newsgroup.");
      l.labelA = QStringLiteral("Newsgroup");
      l.advanced = false;
      break;
    case lkTelnet:
      l.description = QStringLiteral(
          "A telnet link lets create a clickable link which allows viewers of your page to connect to a remote machine with a telnet account.");
      l.labelA = server, l.labelB = QStringLiteral("Username"), l.labelC = QStringLiteral("Password");
      l.targetRow = false;
      l.warning = QStringLiteral("The password is written into the page as plain text.");
      break;
    case lkGopher:
      l.description = QStringLiteral("A gopher link lets you create a clickable link to a gopher server.");
      l.labelA = server, l.labelB = path, l.labelC = QStringLiteral("Arguments");
      l.targetRow = false;
      break;
    default:
      l.description = QStringLiteral("A hypertext link lets you create a clickable link to another Web page or site.");
      l.labelA = server, l.labelB = path, l.labelC = file;
      break;
  }
  return l;
}

void TLinkWizModel::ParseLink() {
  const QString url = ShownAttribute(SourceTag, QStringLiteral("HREF"));
  // Cleared on each parse, because BuildURL would otherwise put the scheme of an earlier link in
  // front of a web address.
  opaqueScheme_.clear();
  KindIndex = LinkKindOfHref(url);
  Description = LinkText;
  Target = JumpTarget;
  // BuildURL returns this while the boxes are untouched. The branches below shorten it when a
  // target is split off.
  readUrl_ = url;
  // Remembered because the boxes do not show the scheme: an edited https link is rebuilt as https,
  // and other web addresses built from the boxes get http.
  webScheme_ = SchemeOf(url) == QLatin1String("https") ? QStringLiteral("https") : QStringLiteral("http");
  switch (KindIndex) {
    case lkMail:
    case lkNews: BoxA = AfterScheme(url); break;
    case lkFile: {
      // A file link stays as the page writes it: relative links relative, a
      // file URL as its path (relative to a saved document). The part after
      // "#" is the target, split off before a file URL is decoded (an
      // encoded "#" belongs to the file's name).
      QString file = url;
      // A bare "#" is an address of its own (the top of the page), no target.
      if (const qsizetype hash = file.indexOf(QLatin1Char('#')); hash >= 0 && hash + 1 < file.size()) {
        // A jump target handed in by the caller wins over the one in the address.
        if (Target.isEmpty()) Target = file.mid(hash + 1);
        file.truncate(hash);
        // The recorded address must lose the target too, since BuildLink hands it back in
        // JumpTarget. For "a.htm#x" the box and readUrl_ hold "a.htm" and Target holds "x".
        readUrl_ = file;
      }
      if (SchemeOf(file) == QLatin1String("file")) {
        file = FileUrlToPath(file);
        if (!DocumentFile.isEmpty()) file = MakeRelativePath(DocumentFile, file);
      }
      BoxA = file;
      Frame = ShownAttribute(SourceTag, QStringLiteral("TARGET"));
      break;
    }
    case lkTelnet: {
      QString rest = AfterScheme(url);
      if (const qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString user = rest.left(at);
        const qsizetype colon = user.indexOf(QLatin1Char(':'));
        BoxB = colon < 0 ? user : user.left(colon);
        BoxC = colon < 0 ? QString() : user.mid(colon + 1);
        rest = rest.mid(at + 1);
      }
      // Without this the slash would end up in the port, or in the host when there is no port.
      if (rest.endsWith(QLatin1Char('/'))) rest.chop(1);
      const qsizetype colon = rest.indexOf(QLatin1Char(':'));
      BoxA = colon < 0 ? rest : rest.left(colon);
      Port = colon < 0 ? QString() : rest.mid(colon + 1);
      break;
    }
    case lkGopher: {
      QString rest = AfterScheme(url);
      // The target is split off before the first slash is looked for, so a slash inside it is not
      // taken for the start of the path. readUrl_ keeps the target, which is part of a gopher
      // address.
      if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0) {
        Target = rest.mid(hash + 1);
        rest.truncate(hash);
      }
      const qsizetype slash = rest.indexOf(QLatin1Char('/'));
      QString server = slash < 0 ? rest : rest.left(slash);
      if (const qsizetype colon = server.indexOf(QLatin1Char(':')); colon >= 0) {
        Port = server.mid(colon + 1);
        server.truncate(colon);
      }
      BoxA = server;
      BoxB = slash < 0 ? QString() : rest.mid(slash + 1);
      break;
    }
    default: {
      // A scheme the wizard has no boxes for (javascript:, tel:, data:)
      // keeps its scheme; the box holds what follows it.
      const QString scheme = SchemeOf(url);
      // The kind is tested because FTP links share this branch and have boxes of their own.
      if (KindIndex == lkWeb && !scheme.isEmpty() && scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // "tel:123" gives "tel:" here and "123" in BoxA. The trim drops the leading blanks that
        // SchemeOf accepts.
        opaqueScheme_ = url.left(url.indexOf(QLatin1Char(':')) + 1).trimmed();
        BoxA = url.mid(url.indexOf(QLatin1Char(':')) + 1);
        Frame = ShownAttribute(SourceTag, QStringLiteral("TARGET"));
        break;
      }
      QString target;
      SplitServerUrl(url, BoxA, Port, BoxB, BoxC, target);
      if (!target.isEmpty()) {
        Target = target;
        readUrl_.chop(target.size() + 1);
      }
      Frame = ShownAttribute(SourceTag, QStringLiteral("TARGET"));
      break;
    }
  }
  // The snapshot must come last, after the boxes are filled; taken earlier it would differ from
  // State() and make an untouched link look edited.
  read_ = State();
}

TLinkWizModel::TReadState TLinkWizModel::State() const {
  // The target is part of the address only for a gopher link; the other
  // kinds hand it back as the jump.
  return {KindIndex, BoxA, BoxB, BoxC, Port, KindIndex == lkGopher ? Target : QString()};
}

QString TLinkWizModel::BuildURL() const {
  if (read_.kind >= 0 && State() == read_) return readUrl_;
  switch (KindIndex) {
    case lkFile: {
      QString file = BoxA;
      // Backslashes typed in a path become slashes, so "img\a.htm" gives "img/a.htm". A relative
      // name is then returned without further change.
      file.replace(QLatin1Char('\\'), QLatin1Char('/'));
      if (!file.startsWith(QLatin1Char('/'))) return file;
      // An absolute file: relative to a saved document, else a file URL.
      return DocumentFile.isEmpty() ? PathToFileUrl(file) : MakeRelativePath(DocumentFile, file);
    }
    case lkMail: return QStringLiteral("mailto:") + BoxA;
    case lkNews: return QStringLiteral("news:") + BoxA;
    case lkTelnet: {
      QString url = QStringLiteral("telnet://");
      if (!BoxB.isEmpty()) url += BoxB;
      if (!BoxC.isEmpty()) url += QLatin1Char(':') + BoxC;
      if (!BoxB.isEmpty()) url += QLatin1Char('@');
      url += BoxA;
      if (!Port.isEmpty()) url += QLatin1Char(':') + Port;
      return url;
    }
    case lkGopher: {
      QString url = QStringLiteral("gopher://") + BoxA;
      if (!Port.isEmpty()) url += QLatin1Char(':') + Port + QLatin1Char('/');
      if (!BoxB.isEmpty()) url += BoxB;
      if (!BoxC.isEmpty()) url += BoxC;
      if (!Target.isEmpty()) url += QLatin1Char('#') + Target;
      return url;
    }
    case lkFtp:
    default: {
      const bool web = KindIndex != lkFtp;
      // The stored scheme already ends in its colon, so the boxes follow it directly, without
      // slashes.
      if (web && !opaqueScheme_.isEmpty()) return opaqueScheme_ + BoxA + BoxB + BoxC;
      if (web && Blank(BoxA) && Blank(BoxB) && Blank(Port) && Blank(BoxC)) return {};
      QString url = web ? webScheme_ + QStringLiteral("://") : QStringLiteral("ftp://");
      if (!web || !Blank(BoxA)) url += BoxA;
      if (!Blank(Port)) url += QLatin1Char(':') + Port;
      if (!Blank(BoxB)) AppendPath(url, BoxB);
      if (!Blank(BoxB) || !Blank(Port)) {
        if (!url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
      }
      if (!Blank(BoxC)) {
        if (url.endsWith(QLatin1Char('/'))) url += BoxC;
        else AppendPath(url, BoxC);
      }
      return url;
    }
  }
}

void TLinkWizModel::BuildLink() {
  QString tag = SourceTag.isEmpty() ? kEmptyLink : SourceTag;
  SetShownAttribute(tag, QStringLiteral("HREF"), BuildURL());
  // For these kinds BuildURL leaves the target out, so it goes back separately. A gopher address
  // already contains it, and for the remaining kinds JumpTarget stays as it came in.
  if (KindIndex == lkWeb || KindIndex == lkFile || KindIndex == lkFtp) JumpTarget = Target;
  // For mail and telnet links the tag's TARGET is left as it stands.
  if (KindIndex != lkMail && KindIndex != lkTelnet) SetTarget(tag, Frame);
  // An empty description does not erase the link text that was handed in.
  if (!Description.isEmpty()) LinkText = Description;
  TagText = tag;
}

}  // namespace tabrix
