#pragma once
// Script animation of one piece of a page: the piece is wrapped in a SPAN
// with an ID, and the page gets (once) a STYLE block and a script block that
// moves the element in when the page loads. The script functions the
// effects need travel in the page as one scrambled payload that the page's
// own script unscrambles; the wizard adds the functions a new effect needs.

#include <QString>
#include <QStringList>

namespace tabrix {

class TfrmDoc;

/// What the wizard changes in a document.
class IAnimationDocument {
 public:
  virtual ~IAnimationDocument() = default;
  virtual QString Text() const = 0;
  /// count characters from position (0-based) replaced by text.
  virtual void ReplaceRange(int position, int count, const QString& text) = 0;
  /// The selection replaced by text.
  virtual void SetSelText(const QString& text) = 0;
  /// The BODY start tag without its ">"; empty when there is none.
  virtual QString GetBodyTag() const = 0;
  /// Replaces the BODY start tag (">" included) by text.
  virtual void SetBodyTag(const QString& text) = 0;
};

/// A document window as the wizard changes it.
class TDocumentAnimationTarget final : public IAnimationDocument {
 public:
  explicit TDocumentAnimationTarget(TfrmDoc& doc) : doc_(doc) {}
  QString Text() const override;
  void ReplaceRange(int position, int count, const QString& text) override;
  void SetSelText(const QString& text) override;
  QString GetBodyTag() const override;
  void SetBodyTag(const QString& text) override;

 private:
  TfrmDoc& doc_;
};

/// The ten effects: function names and captions.
QStringList AnimationEffects();
QString AnimationEffectCaption(const QString& effect);
/// The effect of a caption; empty for none.
QString AnimationEffectOfCaption(const QString& caption);
/// The script text of a function (effects and movement functions).
QString AnimationScriptBody(const QString& function);
/// The movement function an effect calls.
QString AnimationHelper(const QString& effect);

/// The key pages get when theirs is missing (a setting; its default is the
/// program's own key).
QString DefaultAnimationKey();

QString EncodeAnimationScript(const QString& text, const QString& key);
QString DecodeAnimationScript(const QString& payload, const QString& key);

/// "TX" and the millisecond count as eight upper-case hex digits.
QString NewAnimationId(quint64 milliseconds);
/// NewAnimationId of the monotonic clock.
QString NewAnimationId();
/// True for a name an element ID can have: a letter, then letters, digits
/// and "_".
bool IsValidAnimationId(const QString& id);
/// True for the ID of a SPAN the selection already has that can be animated
/// as it stands (so that nothing else on the page that names it breaks): not
/// empty, and no double quote, "\" or "<", which would break out of the
/// script's strings.
bool IsUsableExistingId(const QString& id);

/// The block the page gets before "</HEAD>" (version filled in).
QString AnimationPageBlock(const QString& version, const QString& key);

/// The ID of the SPAN element the selection is (blanks around it aside);
/// empty when it has none or the selection holds anything beside it (the
/// wizard then wraps it all in a SPAN of its own, with a new ID).
QString AnimatedElementId(const QString& selection);
/// The effect the page's call for id names; empty when it has none.
QString FindAnimationCall(const QString& page, const QString& id, int* position = nullptr);

/// One run of the wizard after OK.
struct TAnimationRequest {
  QString Selection;  ///< the HTML to animate (may hold the SPAN of an earlier run)
  QString Id;
  QString Effect;  ///< the effect function
  QString Version;
  QString Key;  ///< the key for a page without one
};
/// Changes the document as OK does. An invalid ID changes nothing and gives
/// the message to show; otherwise the result is empty.
QString ApplyAnimation(IAnimationDocument& doc, const TAnimationRequest& request);

}  // namespace tabrix
