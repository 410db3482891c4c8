/*
 * Animates the selected element by editing the page's text. ApplyAnimation puts an ID on a SPAN,
 * hooks a start-up call into the BODY tag, adds a block of styles and scripts to the head if there
 * is none, and then fills that block in for this element and effect. No state is kept outside the
 * page: later runs find their place by searching for the markers and quotes that
 * AnimationPageBlock wrote. Steps read the document again because earlier edits shift positions.
 * The effect functions travel in the page as hex text that its ssg script turns back.
 */
#include "tagdialogs/uAnimation.h"

#include "common/uRegistry.h"
#include "common/uTagAttributes.h"
#include "document/fDoc.h"
#include "document/uTagMarkup.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <map>

namespace tabrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Both markers are also written out in AnimationPageBlock and stay in finished pages, so changing
// one here would lose the place in pages that already have the block.
const QString kBegin = QStringLiteral("%TABRIX_ANIM_BEGIN%");
const QString kEnd = QStringLiteral("%TABRIX_ANIM_END%");
// Must equal the lines AnimationPageBlock joins, line break included. The search for it is exact,
// so a STYLE tag with other spacing or case isn't recognised.
const QString kStyleStart = QStringLiteral("<STYLE TITLE=\"Animation\" TYPE=\"text/css\">\r\n<!--");
const QString kStyleEnd = QStringLiteral("-->\r\n</STYLE>");
const QString kOnLoad = QStringLiteral("initAnimation()");

struct TEffect {
  const char* function;
  const char* caption;
  const char* helper;
};

// The function name doubles as the effect's identifier and is what the page calls. Each function
// and helper named here needs an entry in ScriptBodies; the order is the one AnimationEffects
// returns.
const TEffect kEffects[] = {
    {"glideBottom", "Glide in from bottom of page", "doGlide"},
    {"glideTop", "Glide in from top of page", "doGlide"},
    {"glideLeft", "Glide in from left of page", "doGlide"},
    {"glideRight", "Glide in from right of page", "doGlide"},
    {"glideBottomLeft", "Glide in from bottom-left of page", "doGlide"},
    {"glideBottomRight", "Glide in from bottom-right of page", "doGlide"},
    {"glideTopLeft", "Glide in from top-left of page", "doGlide"},
    {"glideTopRight", "Glide in from top-right of page", "doGlide"},
    {"swirlRight", "Swirl in clockwise", "doSwirl"},
    {"swirlLeft", "Swirl in counter-clockwise", "doSwirl"},
};

// The bodies build their property paths from refDoc, refStyle, refLeft and refTop, which the page
// block sets for each kind of browser, so they work only on a page that has that block.
const std::map<QString, QString>& ScriptBodies() {
  // The step counts are one less than the frames, as step 0 moves too. glideRight starts at
  // screen.width and takes steps 0 to 19, which is 20 moves of a twentieth each, ending at 0. A
  // swirl runs steps 0 to 29, and at 29 u is 0, so both offsets end at 0.
  static const std::map<QString, QString> bodies = {
      {"doSwirl",
       "function doSwirl(entity,delay,direction,step,steps){var entityStyle=refDoc+entity+refStyle;var v=step/steps;var "
       "u=1.0-v;var w=2.0*Math.PI*(direction?v:u);eval(entityStyle+refLeft+\"=Math.ceil(-u*screen.width/"
       "2*Math.cos(w))\");eval(entityStyle+refTop+\"=Math.ceil(-u*screen.height/2*Math.sin(w))\");if(step<steps)"
       "setTimeout('doSwirl(\"'+entity+'\",'+delay+','+direction+','+(step+1)+','+steps+')', delay);}"},
      {"doGlide",
       "function doGlide(entity,delay,dx,dy,step,steps){var entityStyle=refDoc+entity+refStyle;if(dx!=0)eval("
       "entityStyle+refLeft+\"+=dx\");if(dy!=0)eval(entityStyle+refTop+\"+=dy\");if(step<steps)setTimeout('doGlide(\"'+"
       "entity+'\",'+delay+','+dx+','+dy+','+(step+1)+','+steps+')', delay);}"},
      {"swirlLeft", "function swirlLeft(entity){doSwirl(entity,40,0,0,29);}"},
      {"swirlRight", "function swirlRight(entity){doSwirl(entity,40,1,0,29);}"},
      {"glideRight",
       "function glideRight(entity){eval(refDoc+entity+refStyle+refTop+\"=0\");eval(refDoc+entity+refStyle+refLeft+\"="
       "screen.width\");doGlide(entity,40,-screen.width/20,0,0,19);}"},
      {"glideLeft",
       "function glideLeft(entity){eval(refDoc+entity+refStyle+refTop+\"=0\");eval(refDoc+entity+refStyle+refLeft+\"=-"
       "screen.width\");doGlide(entity,40,screen.width/20,0,0,19);}"},
      {"glideTop",
       "function glideTop(entity){eval(refDoc+entity+refStyle+refLeft+\"=0\");eval(refDoc+entity+refStyle+refTop+\"=-"
       "screen.height\");doGlide(entity,40,0,screen.height/20,0,19);}"},
      {"glideBottom",
       "function glideBottom(entity){eval(refDoc+entity+refStyle+refLeft+\"=0\");eval(refDoc+entity+refStyle+refTop+\"="
       "screen.height\");doGlide(entity,40,0,-screen.height/20,0,19);}"},
      {"glideBottomRight",
       "function glideBottomRight(entity){eval(refDoc+entity+refStyle+refLeft+\"=screen.width\");eval(refDoc+entity+"
       "refStyle+refTop+\"=screen.height\");doGlide(entity,40,-screen.width/20,-screen.height/20,0,19);}"},
      {"glideBottomLeft",
       "function glideBottomLeft(entity){eval(refDoc+entity+refStyle+refLeft+\"=-screen.width\");eval(refDoc+entity+"
       "refStyle+refTop+\"=screen.height\");doGlide(entity,40,screen.width/20,-screen.height/20,0,19);}"},
      {"glideTopRight",
       "function glideTopRight(entity){eval(refDoc+entity+refStyle+refLeft+\"=screen.width\");eval(refDoc+entity+"
       "refStyle+refTop+\"=-screen.height\");doGlide(entity,40,-screen.width/20,screen.height/20,0,19);}"},
      {"glideTopLeft",
       "function glideTopLeft(entity){eval(refDoc+entity+refStyle+refLeft+\"=-screen.width\");eval(refDoc+entity+"
       "refStyle+refTop+\"=-screen.height\");doGlide(entity,40,screen.width/20,screen.height/20,0,19);}"},
  };
  return bodies;
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Takes upper-case digits only, as EncodeAnimationScript writes them. Lower-case letters give -1
// like any other character, which ends the decoding.
int HexDigit(QChar c) {
  const char ch = c.toLatin1();
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// The call line's effect (found after the begin marker and before the end
// marker); its start in start.
QString CallBefore(const QString& page, qsizetype call, qsizetype& start) {
  // call is the place of the opening bracket, so the walk back over word characters ends at the
  // name's first letter. It returns an empty name when none stands there.
  start = call;
  while (start > 0 && IsWordChar(page[start - 1])) --start;
  return page.mid(start, call - start);
}

// Finds the two quoted arguments of the page's ssg call, decodes the first with the second, and
// writes it back encoded. A missing call or quote leaves the page as it was. The search includes
// the quote after the bracket, so the definition of ssg itself doesn't match.
void EnsureScriptFunctions(IAnimationDocument& doc, const QString& effect, const QString& defaultKey) {
  const QString page = doc.Text();
  const QString marker = QStringLiteral("ssg(\"");
  const qsizetype at = page.indexOf(marker);
  if (at < 0) return;
  const qsizetype payloadStart = at + marker.size();
  const qsizetype payloadEnd = page.indexOf(QLatin1Char('"'), payloadStart);
  if (payloadEnd < 0) return;
  const qsizetype keyQuote = page.indexOf(QLatin1Char('"'), payloadEnd + 1);
  if (keyQuote < 0) return;
  const qsizetype keyStart = keyQuote + 1;
  const qsizetype keyEnd = page.indexOf(QLatin1Char('"'), keyStart);
  if (keyEnd < 0) return;
  const QString payload = page.mid(payloadStart, payloadEnd - payloadStart);
  QString key = page.mid(keyStart, keyEnd - keyStart);
  // On a fresh block the payload is "blah", whose first letter isn't an upper-case hex digit, so
  // decoding gives an empty text and the functions start from nothing.
  QString functions = !payload.isEmpty() && !key.isEmpty() ? DecodeAnimationScript(payload, key) : QString();
  if (!functions.contains(QStringLiteral("function ") + effect)) {
    // Effects share their helper: the glides use doGlide and the swirls doSwirl, so it is appended
    // only when the decoded text doesn't hold it yet.
    const QString helper = AnimationHelper(effect);
    if (!helper.isEmpty() && !functions.contains(QStringLiteral("function ") + helper))
      functions += AnimationScriptBody(helper) + kCrLf;
    functions += AnimationScriptBody(effect) + kCrLf;
  }
  // The key lies after the payload: it is written first so the payload's
  // place stays where it was found.
  if (key.isEmpty()) {
    // defaultKey serves only a page whose key is empty. A key already there is kept, as the page
    // passes that one to ssg.
    key = defaultKey;
    doc.ReplaceRange(static_cast<int>(keyStart), 0, key);
  }
  doc.ReplaceRange(static_cast<int>(payloadStart), static_cast<int>(payloadEnd - payloadStart),
                   EncodeAnimationScript(functions, key));
}

// Puts the new rule right before the end of the animation STYLE block and does nothing when either
// end of the block isn't found. position: relative is needed because left and top have no effect
// on a static element.
void EnsureStyleRule(IAnimationDocument& doc, const QString& id) {
  const QString page = doc.Text();
  const qsizetype start = page.indexOf(kStyleStart);
  if (start < 0) return;
  const qsizetype after = start + kStyleStart.size();
  const qsizetype end = page.indexOf(kStyleEnd, after);
  if (end < 0) return;
  const QString rule = QStringLiteral("#") + id;
  for (qsizetype at = page.indexOf(rule, after); at >= 0; at = page.indexOf(rule, at + 1)) {
    const qsizetype next = at + rule.size();
    // A word character after the match means a longer name: looking for #TX1, the loop passes over
    // #TX12 and searches on.
    if (next >= page.size() || !IsWordChar(page[next])) return;
  }
  doc.ReplaceRange(static_cast<int>(end), 0,
                   QStringLiteral("  #") + id + QStringLiteral(" { position: relative; left:10000; top:10000; }") + kCrLf);
}

// An element that already has a call keeps its line and only the effect's name is swapped: call
// points at the bracket, so the name is the characters just before it. Otherwise a new line goes
// right below the begin marker, ahead of older calls.
void AddAnimationCall(IAnimationDocument& doc, const QString& id, const QString& effect) {
  int call = -1;
  const QString current = FindAnimationCall(doc.Text(), id, &call);
  if (!current.isEmpty()) {
    doc.ReplaceRange(call - static_cast<int>(current.size()), static_cast<int>(current.size()), effect);
  } else {
    const QString page = doc.Text();
    const qsizetype begin = page.indexOf(kBegin, 0, Qt::CaseInsensitive);
    if (begin < 0) return;
    const qsizetype lineEnd = page.indexOf(QLatin1Char('\n'), begin);
    const qsizetype nextLine = lineEnd < 0 ? page.size() : lineEnd + 1;
    doc.ReplaceRange(static_cast<int>(nextLine), 0,
                     QStringLiteral("      ") + effect + QStringLiteral("(\"") + id + QStringLiteral("\");") + kCrLf);
  }
}

// The BODY tag with the page's start-up call: added after the page's own
// handler (in its own quotes, its blanks kept), else as a new onLoad.
QString WithInitCall(const QString& bodyTag) {
  // The tag comes without its closing bracket, which the attribute functions need, so it is added
  // first and is part of the result.
  QString tag = bodyTag + QLatin1Char('>');
  if (!HasWholeTagAttribute(tag, QStringLiteral("onLoad"))) return bodyTag + QStringLiteral(" onLoad=\"initAnimation()\">");
  QString handler = GetWholeTagAttribute(tag, QStringLiteral("onLoad"));
  qsizetype end = handler.size();
  while (end > 0 && handler[end - 1].unicode() <= 32) --end;
  // The call goes before trailing blanks, with a semicolon only where one is needed: "start()"
  // becomes "start();initAnimation()", "start();" gets no second semicolon, and a blank handler
  // gets the bare call.
  handler.insert(end, end == 0 || handler[end - 1] == QLatin1Char(';') ? kOnLoad : QLatin1Char(';') + kOnLoad);
  SetWholeTagAttribute(tag, QStringLiteral("onLoad"), handler);
  return tag;
}

// Where the SPAN element the selection is lies, blanks around it aside; not
// found when the selection is anything else (text or other elements beside
// a SPAN, or a SPAN that ends before the selection does).
TTagSpan SelectedSpan(const QString& selection) {
  qsizetype start = 0, end = selection.size();
  while (start < end && selection[start].unicode() <= 32) ++start;
  while (end > start && selection[end - 1].unicode() <= 32) --end;
  const TTagSpan tag = FindTagNamed(selection, QStringLiteral("span"));
  // Two SPANs side by side fail the last test: in <SPAN>a</SPAN><SPAN>b</SPAN> the first element
  // ends at 14 and the selection at 28.
  if (!tag.found() || tag.start != start || MatchingEndTagEnd(selection, start, QStringLiteral("span")) != end) return {};
  return {start, end};
}

}  // namespace

// These five forwarding methods are the calls that the editing functions make on an
// IAnimationDocument.
QString TDocumentAnimationTarget::Text() const { return doc_.Text(); }
void TDocumentAnimationTarget::ReplaceRange(int position, int count, const QString& text) {
  doc_.ReplaceRange(position, count, text);
}
void TDocumentAnimationTarget::SetSelText(const QString& text) { doc_.SetSelText(text); }
QString TDocumentAnimationTarget::GetBodyTag() const { return doc_.GetBodyTag(); }
void TDocumentAnimationTarget::SetBodyTag(const QString& text) { doc_.SetBodyTag(text); }

QStringList AnimationEffects() {
  QStringList effects;
  for (const TEffect& effect : kEffects) effects << QLatin1String(effect.function);
  return effects;
}

QString AnimationEffectCaption(const QString& effect) {
  for (const TEffect& e : kEffects)
    if (effect == QLatin1String(e.function)) return QLatin1String(e.caption);
  return {};
}

QString AnimationEffectOfCaption(const QString& caption) {
  for (const TEffect& e : kEffects)
    if (caption == QLatin1String(e.caption)) return QLatin1String(e.function);
  return {};
}

// An unknown name gives an empty string instead of an error, as the other lookups here do.
QString AnimationScriptBody(const QString& function) {
  const auto found = ScriptBodies().find(function);
  return found == ScriptBodies().end() ? QString() : found->second;
}

QString AnimationHelper(const QString& effect) {
  for (const TEffect& e : kEffects)
    if (effect == QLatin1String(e.function)) return QLatin1String(e.helper);
  return {};
}

// Never returns an empty key: a section that doesn't open, an empty value and the text
// "KeyNotExist" all lead to the fixed word.
QString DefaultAnimationKey() {
  TTabrixReg& reg = TabrixReg();
  QString key;
  if (reg.OpenSection(QStringLiteral("Options\\General"), false)) key = ReadRegString(reg, QStringLiteral("AnimationKey"));
  reg.CloseSection();
  if (key.isEmpty() || key == QLatin1String("KeyNotExist")) key = QStringLiteral("Brindle");
  return key;
}

// XORs each Latin-1 byte with the key, repeated as often as needed, and writes two hex digits: "f"
// (66) under "B" (42) gives "24". The page's ssg undoes the same steps, so the two must change
// together. An empty key returns the text unchanged.
QString EncodeAnimationScript(const QString& text, const QString& key) {
  if (text.isEmpty() || key.isEmpty()) return text;
  const QByteArray bytes = text.toLatin1();
  const QByteArray k = key.toLatin1();
  QString out;
  out.reserve(bytes.size() * 2);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto value = static_cast<quint8>(bytes[i] ^ k[i % k.size()]);
    // Padding to two digits keeps the pairs aligned: a value of 10 must come out as "0A".
    out += QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
  }
  return out;
}

// Reverses EncodeAnimationScript and keeps what it has when it meets a pair that isn't hex. A
// single digit left at the end is ignored. The count of bytes so far gives the place in the key.
QString DecodeAnimationScript(const QString& payload, const QString& key) {
  if (key.isEmpty()) return payload;
  const QByteArray k = key.toLatin1();
  QByteArray bytes;
  for (qsizetype i = 0; i + 1 < payload.size(); i += 2) {
    const int high = HexDigit(payload[i]);
    const int low = HexDigit(payload[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += static_cast<char>((high * 16 + low) ^ static_cast<quint8>(k[bytes.size() % k.size()]));
  }
  return QString::fromLatin1(bytes);
}

// Uses the low 32 bits as eight digits, so 255 gives TX000000FF. The leading letters make the name
// pass IsValidAnimationId. Values repeat after 2^32 milliseconds, about 49 days.
QString NewAnimationId(quint64 milliseconds) {
  return QStringLiteral("TX") + QStringLiteral("%1").arg(milliseconds & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
}

QString NewAnimationId() {
  return NewAnimationId(static_cast<quint64>(QDeadlineTimer::current(Qt::PreciseTimer).deadline()));
}

bool IsValidAnimationId(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
  return pattern.match(id).hasMatch();
}

// Looser than IsValidAnimationId: "my-box" passes here but not there. A quote or backslash is
// refused because the ID is written inside a quoted script string, where the one would end it and
// the other start an escape.
bool IsUsableExistingId(const QString& id) {
  return !id.isEmpty() && !id.contains(QLatin1Char('"')) && !id.contains(QLatin1Char('\\')) && !id.contains(QLatin1Char('<'));
}

// The first line is empty and the last has no break after it, so the block starts on a new line
// and whatever follows comes straight after </SCRIPT>. EnsureScriptFunctions later replaces the
// first argument of ssg, and AddAnimationCall writes between the two marker lines.
QString AnimationPageBlock(const QString& version, const QString& key) {
  const QStringList lines = {
      QString(),
      QStringLiteral("<STYLE TITLE=\"Animation\" TYPE=\"text/css\">"),
      QStringLiteral("<!--"),
      QStringLiteral("-->"),
      QStringLiteral("</STYLE>"),
      QString(),
      QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript1.2\">"),
      QStringLiteral("<!--"),
      QStringLiteral("  // Scripting added by Brindle Software's Tabrix ") + version,
      QStringLiteral("  if (navigator.appName == \"Netscape\") {"),
      QStringLiteral("\trefDoc = \"document.\";"),
      QStringLiteral("\trefStyle = \"\";"),
      QStringLiteral("\trefLeft = \".left\";"),
      QStringLiteral("\trefTop = \".top\";"),
      QStringLiteral("  }"),
      QStringLiteral("  else {"),
      QStringLiteral("\trefDoc = \"document.all.\";"),
      QStringLiteral("\trefStyle = \".style\";"),
      QStringLiteral("\trefLeft = \".posLeft\";"),
      QStringLiteral("\trefTop = \".posTop\";"),
      QStringLiteral("  }"),
      QString(),
      QStringLiteral("  function ssg(s,k) {"),
      QStringLiteral("    var sl=s.length>>1;"),
      QStringLiteral("    var kl=k.length;"),
      QStringLiteral("    var tmp;"),
      QStringLiteral("    for(ss='',i=0; i<sl; i++) {"),
      QStringLiteral("      tmp=i<<1;"),
      QStringLiteral("      ss+=String.fromCharCode(eval(\"0x\"+s.charAt(tmp)+s.charAt(tmp+1))^k.charCodeAt(i%kl));"),
      QStringLiteral("    }"),
      QStringLiteral("    return ss;"),
      QStringLiteral("  }"),
      QString(),
      QStringLiteral("  window.status=\"Please wait, generating DHTML animation code...\";"),
      QStringLiteral("  document.write('<SCRIPT LANGUAGE=\"JavaScript1.2\">');"),
      QStringLiteral("  document.write(ssg(\"blah\", \"") + key + QStringLiteral("\"));"),
      QStringLiteral("  document.write('</SCRIPT>');"),
      QStringLiteral("//-->"),
      QStringLiteral("</SCRIPT>"),
      QString(),
      QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">"),
      QStringLiteral("<!--"),
      QStringLiteral("  function initAnimation() {"),
      QStringLiteral("    // Only run DHTML animation if newer browser is being used."),
      QStringLiteral("    if (navigator.appVersion.indexOf('4') != -1){"),
      QStringLiteral("      // %TABRIX_ANIM_BEGIN% - DO NOT REMOVE OR EDIT THIS LINE !"),
      QStringLiteral("      // %TABRIX_ANIM_END% - DO NOT REMOVE OR EDIT THIS LINE !"),
      QStringLiteral("    }"),
      QStringLiteral("  }"),
      QStringLiteral("//-->"),
      QStringLiteral("</SCRIPT>"),
  };
  return lines.join(kCrLf);
}

QString AnimatedElementId(const QString& selection) {
  const TTagSpan span = SelectedSpan(selection);
  return span.found() ? GetWholeTagAttribute(selection.mid(span.start, span.length()), QStringLiteral("ID")) : QString();
}

// position receives the place of the bracket after the name, not of the name, and is left alone
// when no call is found. Only a call between the two markers counts.
QString FindAnimationCall(const QString& page, const QString& id, int* position) {
  const qsizetype begin = page.indexOf(kBegin, 0, Qt::CaseInsensitive);
  if (begin < 0) return {};
  const qsizetype end = page.indexOf(kEnd, begin + kBegin.size(), Qt::CaseInsensitive);
  // The quotes on both sides make the ID match as a whole, so TX1 doesn't find the call for TX12.
  const qsizetype call = page.indexOf(QStringLiteral("(\"") + id + QStringLiteral("\");"), begin);
  if (call < 0 || end < 0 || call > end) return {};
  qsizetype start = 0;
  const QString effect = CallBefore(page, call, start);
  if (position) *position = static_cast<int>(call);
  return effect;
}

// Returns a message for a refused request and an empty string otherwise. Both checks come before
// the first edit, so a refusal leaves the document untouched. The block has to be in place before
// the call line, which needs its begin marker.
QString ApplyAnimation(IAnimationDocument& doc, const TAnimationRequest& request) {
  if (request.Id.isEmpty()) return QStringLiteral("You must specify a name to uniquely identify the entity to be animated");
  // A new name follows the strict rule; the SPAN's own ID is kept as the
  // page has it when it is safe in the script.
  const bool existing = request.Id == AnimatedElementId(request.Selection);
  if (existing ? !IsUsableExistingId(request.Id) : !IsValidAnimationId(request.Id))
    return QStringLiteral("The object name must start with a letter and hold only letters, digits and \"_\".");
  // A selection that is one SPAN element (blanks around it aside) keeps it,
  // with its CLASS, STYLE and content: only its ID is set. Anything else
  // goes inside a new SPAN.
  const QString& text = request.Selection;
  if (const TTagSpan span = SelectedSpan(text); span.found()) {
    QString element = text.mid(span.start, span.length());
    // With the right ID already there the selection isn't written at all.
    if (GetWholeTagAttribute(element, QStringLiteral("ID")) != request.Id) {
      SetWholeTagAttribute(element, QStringLiteral("ID"), request.Id);
      doc.SetSelText(text.left(span.start) + element + text.mid(span.end));
    }
  } else {
    doc.SetSelText(QStringLiteral("<SPAN ID=\"") + request.Id + QStringLiteral("\">") + text + QStringLiteral("</SPAN>"));
  }

  const QString body = doc.GetBodyTag();
  // An empty result means no BODY tag to change, and the work goes on without it. A handler that
  // already contains the call is left alone, so repeated runs don't add it twice.
  if (!body.isEmpty() && !body.contains(QStringLiteral("onLoad=\"initAnimation()\""), Qt::CaseInsensitive) &&
      !GetWholeTagAttribute(body + QLatin1Char('>'), QStringLiteral("onLoad")).contains(kOnLoad))
    doc.SetBodyTag(WithInitCall(body));
  // One block per page, whatever became of the BODY tag.
  const QString page = doc.Text();
  // Either the marker or the style start is enough to count as having the block. Without a </HEAD>
  // no block goes in, and the marker test below then ends the work.
  if (page.indexOf(kBegin, 0, Qt::CaseInsensitive) < 0 && page.indexOf(kStyleStart) < 0) {
    const qsizetype head = page.indexOf(QStringLiteral("</HEAD>"), 0, Qt::CaseInsensitive);
    if (head >= 0) doc.ReplaceRange(static_cast<int>(head), 0, AnimationPageBlock(request.Version, request.Key));
  }
  AddAnimationCall(doc, request.Id, request.Effect);
  // Without the begin marker there is no call line, so the scripts and styles are left alone; the
  // empty result is the same as after a full run.
  if (doc.Text().indexOf(kBegin, 0, Qt::CaseInsensitive) < 0) return {};
  EnsureScriptFunctions(doc, request.Effect, request.Key);
  EnsureStyleRule(doc, request.Id);
  return {};
}

}  // namespace tabrix
