#pragma once
// The markup pieces the form-field dialogs and the form wizard share: where
// a field lies in a selection and how its tag is written.

#include "tagdialogs/uFormFieldModels.h"

namespace tabrix {

/// Where a form field lies in a text: its opening tag [start, openEnd), its
/// content [openEnd, contentEnd) and the whole field [start, end). A text
/// area or list whose end tag is missing runs to the end of the text.
struct TFormFieldSpan {
  qsizetype start = -1, openEnd = -1, contentEnd = -1, end = -1;
  bool found() const { return start >= 0; }
};

/// The first field of the tag name ("input", "textarea", "select") in text.
TFormFieldSpan FindFormField(const QString& text, const QString& tagName);

/// The text before the first field of the dialog's kind, the field, and the
/// text after it; a text without one is all "before".
struct TSplitField {
  QString before, field, after;
};
TSplitField SplitAtFormField(TFormFieldKind kind, const QString& text);

/// A selection spread over several lines joined into one: a line break
/// inside a tag becomes a blank (so attributes stay apart), any other goes.
QString JoinFieldLines(const QString& text);

/// How the tags are written: the dialogs always write NAME and break
/// options onto plain new lines; the form wizard leaves out an empty NAME of
/// a password or hidden box, indents its options and drops blank ones.
struct TFormFieldStyle {
  bool wizard = false;
};
QString BuildFormFieldTag(TFormFieldKind kind, const TFormFieldValues& values, const TFormFieldStyle& style);

}  // namespace tabrix
