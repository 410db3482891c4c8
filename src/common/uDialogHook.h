#pragma once
// The shape every chooser and dialog shares for being answered in the user's
// place: a request goes in (what the dialog would show), an answer comes out
// (what the user would have chosen). Tests install an answer; with none
// installed the dialog is shown.

#include <functional>
#include <utility>

namespace tabrix {

template <typename Request, typename Answer>
class TDialogHook {
 public:
  using Function = std::function<Answer(const Request&)>;

  /// Installs a hook (an empty one removes it); returns the previous one.
  Function Install(Function hook) {
    std::swap(hook, hook_);
    return hook;
  }
  explicit operator bool() const { return static_cast<bool>(hook_); }
  Answer operator()(const Request& request) const { return hook_(request); }

 private:
  Function hook_;
};

/// Installs a hook for as long as it lives, then puts the previous one back.
template <typename Hook>
class TScopedDialogHook {
 public:
  TScopedDialogHook(Hook& hook, typename Hook::Function answer)
      : hook_(hook), previous_(hook.Install(std::move(answer))) {}
  ~TScopedDialogHook() { hook_.Install(std::move(previous_)); }
  TScopedDialogHook(const TScopedDialogHook&) = delete;
  TScopedDialogHook& operator=(const TScopedDialogHook&) = delete;

 private:
  Hook& hook_;
  typename Hook::Function previous_;
};

}  // namespace tabrix
