#include "platform/MessageDlg.h"
#include "shell/uExceptionHook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <new>

namespace tabrix {
namespace {

const QString kNoMemory = QStringLiteral("There is not enough memory to complete the operation.");

// The box the event loop's handler shows when a task found no memory: shown
// once at a time, and a box that itself finds none ends nothing (an
// exception out of the handler would end the program).
TEST(ExceptionHook, MemoryThatRanOutIsToldOnceAtATimeAndABoxWithoutRoomEndsNothing) {
  int shown = 0;
  MessageDlgHook previous = SetMessageDlgHook([&](const MessageDlgRequest& request) {
    EXPECT_EQ(request.text, kNoMemory);
    ++shown;
    TellTaskEndedForWantOfMemory();  // a task that fails while the box is up
    return mrOk;
  });
  TellTaskEndedForWantOfMemory();
  EXPECT_EQ(shown, 1);

  SetMessageDlgHook([](const MessageDlgRequest&) -> int { throw std::bad_alloc(); });
  EXPECT_NO_THROW(TellTaskEndedForWantOfMemory());
  SetMessageDlgHook(previous);

  test::ScopedMessageAnswer ok(mrOk);
  TellTaskEndedForWantOfMemory();
  ASSERT_EQ(ok.Asked().size(), 1u) << "told again after a box that found no room";
  EXPECT_EQ(ok.Asked().front().text, kNoMemory);
}

}  // namespace
}  // namespace tabrix
