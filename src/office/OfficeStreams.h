#pragma once

// The office stores a document into a file Folioset opened, never into a path of its own
// choosing: what it writes reaches the disk through Folioset's durable replace, and a write that
// fails is Folioset's own error (a full disk says so at once).

#include <string>

#include <com/sun/star/io/XOutputStream.hpp>
#include <cppuhelper/implbase1.hxx>

#include "office/Uno.h"

namespace folioset::office {

class FileOutputStream final : public cppu::WeakImplHelper1<css::io::XOutputStream> {
  public:
    // Writes to `fd`, which stays open and stays the caller's.
    explicit FileOutputStream(int fd) : fd_(fd) {}

    void SAL_CALL writeBytes(const uno::Sequence<sal_Int8>& data) override;
    void SAL_CALL flush() override {}
    void SAL_CALL closeOutput() override { closed_ = true; }

    // The errno of the first write that failed, or 0.
    int error() const { return error_; }

  private:
    int fd_;
    int error_ = 0;
    bool closed_ = false;
};

} // namespace folioset::office
