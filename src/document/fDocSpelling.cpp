// The document window's spelling check and thesaurus.

#include "document/fDoc.h"
#include "document/fSpellDlg.h"
#include "document/fThesaurus.h"
#include "document/uSpelling.h"

#include "common/uUIChores.h"
#include "platform/MessageDlg.h"

#include <QPointer>

namespace tabrix {

void TfrmDoc::SpellCheck() {
  const bool wholeDocument = GetSelLength() == 0;
  int result = mrCancel;
  {
    TBusyCursor hourglass;
    OpenSpellSession();
  }
  {
    const auto target = SpellTargetOf(*this);
    TfrmSpell form(SpellEngine(), *target, this);
    result = ShowModal(form);
  }
  if (result == mrOk)
    MessageDlg(wholeDocument ? QStringLiteral("Tabrix has finished checking the spelling in this document.")
                             : QStringLiteral("Tabrix has finished checking the spelling of the selected block."),
               mtInformation, mbOK);
  SetCaretPos(GetSelStart());
}

void TfrmDoc::ShowThesaurus() {
  // The form belongs to the main window: a close that takes this page
  // while the form is up must not take the form from under its caller.
  TfrmThesaurus form(window());
  const QPointer<TfrmDoc> open(this);
  if (GetSelLength() == 0) {
    int start = 0;
    int end = 0;
    QString word;
    GetWordAt(GetSelStart(), start, end, word);
    SelectRange(start, end - start);
  }
  form.Word = SelText();
  if (ShowModal(form) == mrOk && open) SetSelText(form.Word);
}

}  // namespace tabrix
