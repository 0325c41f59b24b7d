#pragma once

// Reads a document back in an office of its own, started apart from the engine's: the text of
// page 1's header and footer, the main text, and the filter LibreOffice reads it with.

#include <memory>
#include <string>

namespace folioset::testing {

struct DocumentReading {
    std::string filter;
    std::string header;
    std::string footer;
    std::string body;
    int headerPictures = 0;
};

class OfficeCheck {
  public:
    OfficeCheck();
    ~OfficeCheck();

    // Raises folioset::Error when the office cannot open the file.
    DocumentReading read(const std::string& path);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace folioset::testing
