#pragma once
// Answers the message boxes from a list, one answer a box in order (Cancel
// once the list is used up), recording their texts.

#include "platform/MessageDlg.h"

#include <QStringList>
#include <deque>

namespace tabrix::test {

class ScopedMessageAnswers {
 public:
  explicit ScopedMessageAnswers(std::deque<int> answers) : answers_(std::move(answers)) {
    previous_ = SetMessageDlgHook([this](const MessageDlgRequest& request) {
      asked << request.text;
      if (answers_.empty()) return mrCancel;
      const int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  ~ScopedMessageAnswers() { SetMessageDlgHook(previous_); }
  ScopedMessageAnswers(const ScopedMessageAnswers&) = delete;
  ScopedMessageAnswers& operator=(const ScopedMessageAnswers&) = delete;

  QStringList asked;

 private:
  std::deque<int> answers_;
  MessageDlgHook previous_;
};

}  // namespace tabrix::test
