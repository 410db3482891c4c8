#pragma once
// Every form the program builds, each made as the program makes it: the
// walks over all forms (labels, control names) share this one list.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace tabrix {

using TFormMaker = std::function<std::unique_ptr<QWidget>()>;

template <typename Form, typename... Args>
TFormMaker Maker(Args... args) {
  return [args...] { return std::unique_ptr<QWidget>(std::make_unique<Form>(args...).release()); };
}

struct TFormCase {
  const char* Name;
  TFormMaker Make;
};

/// The forms a user reaches; a name may stand for several forms (the form
/// fields' dialogs).
std::vector<TFormCase> ProgramForms();

/// Shows every page of a shown form in turn as a user meets it and calls
/// visit on each, with where it is ("tabs#2 / pnlOptions#1"; empty for the
/// form as it opens): every page of every stack and tab control, the pages
/// inside a page included, then, when pressNext, the pages Next leads to
/// with what it fills in on the way (no further than a page seen before).
/// Every stack is put back where it was.
void WalkEveryPage(QWidget& form, const std::function<void(const QString& where)>& visit, bool pressNext = true);

}  // namespace tabrix
