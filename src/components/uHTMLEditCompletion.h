#pragma once
// What code completion offers at a position of a document: tag names after
// "<", a tag's attribute names inside it, an attribute's enumerated values,
// or, for values a chooser fills in better (links, pictures, colours, fonts),
// the request the view raises. No widget here, so it is tested directly.

#include <QString>
#include <QStringList>

namespace tabrix {

class HTMLSyntaxManager;
class HTMLTextDocument;

enum TCompletionKind : int { ckNone = 0, ckTagName, ckAttribute, ckValue };

/// The request events, by the kind of value an attribute takes.
enum TRequestKind : int {
  rqNone = 0,
  rqURL,
  rqHTML,
  rqPicture,
  rqSound,
  rqJava,
  rqDirectory,
  rqFont,
  rqColor,
};

struct TCompletionContext {
  int Kind = ckNone;
  QString Tag;        // the tag being written (for attributes and values)
  QString Attribute;  // the attribute whose value is being written
  QString Prefix;     // what is typed of the word so far
  int PrefixStart = 0;
  bool Quoted = false;  // the value has its opening quote
};

/// The completion context just before pos.
TCompletionContext CompletionContextAt(const HTMLTextDocument& document, int pos);
/// The words to offer, those beginning with the context's prefix first-come
/// in the syntax files' order.
QStringList CompletionItems(const TCompletionContext& context, const HTMLSyntaxManager* syntax);
/// The ways code completion starts (the setting "CodeCompletionMode").
enum TCompletionMode : int {
  cmPassive = 0,    ///< only when asked for (Ctrl+Space)
  cmActive = 1,     ///< also by itself inside a tag: its attributes and values
  cmTagActive = 2,  ///< as active, and the tag names after an opening "<"
};
/// Whether typing that leaves the caret in a context of this kind starts
/// completion by itself (after the delay) in the mode.
bool CompletionStartsByItself(int mode, int kind);
/// The request a value context raises instead of a list, or rqNone.
int RequestKindFor(const TCompletionContext& context, const HTMLSyntaxManager* syntax);
/// The start of the tag that pairs with the tag holding pos ("<B>" with its
/// "</B>", across nesting of the same name), or -1.
int FindMatchingTag(const HTMLTextDocument& document, int pos);
/// The tip for the element at pos: with errors, what is wrong with markup
/// that cannot be read; with descriptions, the syntax files' description of
/// the tag or attribute named there. Empty when there is none to give.
QString ElementTipAt(const HTMLTextDocument& document, const HTMLSyntaxManager* syntax, int pos, bool errors,
                     bool descriptions);
/// Whether the closing tag of tagName must be written.
bool ClosingTagRequired(const HTMLSyntaxManager* syntax, const QString& tagName);

}  // namespace tabrix
