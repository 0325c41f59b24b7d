#pragma once

// Documents that another editor has open, told by the lock files those editors put beside
// them: Word's owner file "~$name.docx" (for a longer name, "~$" replaces its first two
// characters) and LibreOffice's ".~lock.name.docx#". Saving over such a document loses that
// person's work when they save.

#include <string>
#include <vector>

namespace folioset::headerfooter {

// The documents of `paths` with such a lock file beside them, in the order given.
std::vector<std::string> documentsOpenElsewhere(const std::vector<std::string>& paths);

// The Word question, naming the word processor found running (`running`, a sentence, or empty)
// and `openElsewhere` when there are any; otherwise its text as it is.
std::string wordQuestion(const std::vector<std::string>& openElsewhere,
                         const std::string& running = {});

} // namespace folioset::headerfooter
