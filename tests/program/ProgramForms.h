#pragma once
// Every form the program builds, each made as the program makes it: the
// walks over all forms (labels, control names) share this one list.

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

}  // namespace tabrix
