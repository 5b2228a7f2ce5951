// The handler type of the controls' events: what a copy, a reset and an empty event do.
#include <gtest/gtest.h>

#include "forms/Form.h"
#include "forms/Types.h"

namespace {

struct Counter {
  int calls = 0;
  char lastKey = 0;
};

TEST(Event, CopiesCallTheSameCapturedObjectAndResetEmpties) {
  Counter counter;
  char key = 'a';
  TKeyPressEvent first = [&counter](TControl&, char& k) {
    ++counter.calls;
    counter.lastKey = k;
    k = 0;  // a handler may swallow the key
  };
  TKeyPressEvent copy = first;  // as a dialog hands its key handler on to its buttons
  ASSERT_TRUE(first);
  ASSERT_TRUE(copy);
  TForm sender(nullptr, "Form1");
  copy(sender, key);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.lastKey, 'a');
  EXPECT_EQ(key, 0);

  first = nullptr;
  EXPECT_FALSE(first);
  key = 'b';
  first(sender, key);  // an empty event does nothing
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(key, 'b');
  copy(sender, key);  // the copy keeps its handler
  EXPECT_EQ(counter.calls, 2);

  TKeyPressEvent empty;
  EXPECT_FALSE(empty);
  copy = empty;
  EXPECT_FALSE(copy);
}

}  // namespace
