// What a long job needs of a progress display: a maximum and one step at a time.
#pragma once

namespace belora {

class IGosterge {
 public:
  virtual ~IGosterge() = default;
  virtual void Set_Max(int Max) = 0;
  virtual void Step_It() = 0;
};

}  // namespace belora
