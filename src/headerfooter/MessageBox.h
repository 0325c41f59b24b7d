#pragma once

#include <string>

namespace folioset::headerfooter {

enum class MessageBoxAnswer { Yes, No };

// A modal question with the buttons Yes and No and no icon, under the application's title. The
// window shows a real box, the command line asks on the terminal, tests script the answer.
class MessageBox {
  public:
    virtual ~MessageBox() = default;
    virtual MessageBoxAnswer askYesNo(const std::string& text, MessageBoxAnswer defaultAnswer) = 0;
};

} // namespace folioset::headerfooter
