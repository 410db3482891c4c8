#pragma once
// Answers the password box in the user's place from a list, one answer a
// box in order (Cancel once the list is used up), recording what it asked.

#include "ftp/fLoginPassword.h"

#include <deque>
#include <optional>
#include <vector>

namespace tabrix::test {

class ScopedPasswordAnswers {
 public:
  explicit ScopedPasswordAnswers(std::deque<std::optional<TLoginPasswordAnswer>> answers)
      : answers_(std::move(answers)) {
    previous_ = InstallLoginPasswordAsker([this](const TLoginPasswordRequest& request) {
      asked.push_back(request);
      std::optional<TLoginPasswordAnswer> answer;
      if (!answers_.empty()) answer = answers_.front(), answers_.pop_front();
      return answer;
    });
  }
  ~ScopedPasswordAnswers() { InstallLoginPasswordAsker(previous_); }
  ScopedPasswordAnswers(const ScopedPasswordAnswers&) = delete;
  ScopedPasswordAnswers& operator=(const ScopedPasswordAnswers&) = delete;

  std::vector<TLoginPasswordRequest> asked;

 private:
  std::deque<std::optional<TLoginPasswordAnswer>> answers_;
  TLoginPasswordAsker previous_;
};

}  // namespace tabrix::test
